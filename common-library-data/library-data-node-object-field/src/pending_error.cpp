#include "node_object_field/pending_error.hpp"

#include <string>

namespace node_object_field {

void throw_text(napi_env env, std::string_view text) {
    napi_value message = nullptr;
    napi_value error = nullptr;
    if (napi_create_string_utf8(env, text.data(), text.size(), &message) != napi_ok ||
        napi_create_error(env, nullptr, message, &error) != napi_ok) {
        napi_throw_error(env, nullptr, std::string(text).c_str());
        return;
    }
    napi_throw(env, error);
}

void throw_last_error(napi_env env) {
    // Read first: every later Node-API call replaces the last error.
    const napi_extended_error_info* info = nullptr;
    std::string text = "Node-API call failed";
    if (napi_get_last_error_info(env, &info) == napi_ok && info && info->error_message)
        text = info->error_message;
    bool pending = false;
    if (napi_is_exception_pending(env, &pending) == napi_ok && pending) return;
    throw_text(env, text);
}

}  // namespace node_object_field
