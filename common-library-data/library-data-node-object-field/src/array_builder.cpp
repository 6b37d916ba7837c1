#include "node_object_field/array_builder.hpp"

#include "node_object_field/js_values.hpp"
#include "node_object_field/pending_error.hpp"

namespace node_object_field {

ArrayBuilder::ArrayBuilder(napi_env env, std::size_t length) : env_(env), array_(nullptr) {
    if (napi_create_array_with_length(env, length, &array_) != napi_ok) {
        array_ = nullptr;
        throw_last_error(env);
    }
}

ArrayBuilder& ArrayBuilder::push(napi_value element) {
    if (!array_) return *this;
    if (!element || napi_set_element(env_, array_, next_, element) != napi_ok) {
        throw_last_error(env_);
        array_ = nullptr;
        return *this;
    }
    ++next_;
    return *this;
}

napi_value js_string_array(napi_env env, std::span<const std::string> texts) {
    return js_array(env, texts, [env](const std::string& text) { return js_string(env, text); });
}

}  // namespace node_object_field
