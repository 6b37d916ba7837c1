#pragma once
// Writing the keys of a JavaScript object, for the add-ons' result objects: keys are set in the
// order of the calls, each value made by a maker of js_values.hpp or by another builder. The
// first step that fails leaves its error pending (a Node-API error, or the exception that a
// setter or a proxy of a given object threw) and turns every later step into nothing, so a
// chain of steps ends with one check:
//
//     return ObjectBuilder(env).string("host", result.host).number("ttl", result.ttl).value();

#include <node_api.h>

#include <optional>
#include <string_view>

namespace node_object_field {

class ObjectBuilder {
  public:
    // A new object; when it cannot be made, its error is pending and no step does anything.
    explicit ObjectBuilder(napi_env env);
    // An object of the caller's (an argument, the module's exports), written in place.
    ObjectBuilder(napi_env env, napi_value object);

    // The key set to the value; a null value stands for a maker that failed with its error
    // pending.
    ObjectBuilder& set(const char* key, napi_value value);
    ObjectBuilder& boolean(const char* key, bool flag);
    ObjectBuilder& number(const char* key, double number);
    ObjectBuilder& string(const char* key, std::string_view text);
    // The optional forms leave the key out when the value is absent.
    template <class Number>
    ObjectBuilder& number(const char* key, const std::optional<Number>& number) {
        return number ? this->number(key, static_cast<double>(*number)) : *this;
    }
    template <class Text>
    ObjectBuilder& string(const char* key, const std::optional<Text>& text) {
        return text ? string(key, std::string_view(*text)) : *this;
    }
    // The key deleted from the object (nothing when it has no such own property).
    ObjectBuilder& remove(const char* key);

    // Whether every step so far succeeded.
    bool ok() const { return object_ != nullptr; }
    // The object, or nullptr with the first failed step's error pending.
    napi_value value() const { return object_; }

  private:
    napi_env env_;
    // Null once a step failed.
    napi_value object_;
};

}  // namespace node_object_field
