/*
 * Fills a JavaScript object through chained calls that stop at the first failure. The step that
 * fails leaves an error pending and sets object_ to null; later steps see the null and return
 * without calling Node-API, so the first error is the one JavaScript gets.
 */
#include "node_object_field/object_builder.hpp"

#include "node_object_field/js_values.hpp"
#include "node_object_field/pending_error.hpp"

namespace node_object_field {

ObjectBuilder::ObjectBuilder(napi_env env) : env_(env), object_(nullptr) {
    if (napi_create_object(env, &object_) != napi_ok) {
        object_ = nullptr;
        throw_last_error(env);
    }
}

ObjectBuilder::ObjectBuilder(napi_env env, napi_value object) : env_(env), object_(object) {}

ObjectBuilder& ObjectBuilder::set(const char* key, napi_value value) {
    if (!object_) return *this;
    if (!value || napi_set_named_property(env_, object_, key, value) != napi_ok) {
        // A maker that failed has left its error; a set refused by a throwing setter or proxy
        // has its exception pending, which throw_last_error keeps.
        throw_last_error(env_);
        object_ = nullptr;
    }
    return *this;
}

// The test comes before js_boolean so that no value is made once the chain has failed and an
// exception may be pending.
ObjectBuilder& ObjectBuilder::boolean(const char* key, bool flag) {
    return object_ ? set(key, js_boolean(env_, flag)) : *this;
}

ObjectBuilder& ObjectBuilder::number(const char* key, double number) {
    return object_ ? set(key, js_number(env_, number)) : *this;
}

ObjectBuilder& ObjectBuilder::string(const char* key, std::string_view text) {
    return object_ ? set(key, js_string(env_, text)) : *this;
}

ObjectBuilder& ObjectBuilder::remove(const char* key) {
    if (!object_) return *this;
    napi_value name = js_string(env_, key);
    // Not read: a property that refuses deletion gives false here with napi_ok, and the chain goes
    // on.
    bool deleted = false;
    if (!name || napi_delete_property(env_, object_, name, &deleted) != napi_ok) {
        throw_last_error(env_);
        object_ = nullptr;
    }
    return *this;
}

}  // namespace node_object_field
