#include "node_object_field/pending_error.hpp"

#include <string>

namespace node_object_field {

namespace {

// Node-API's functions are called by name, never through their addresses: an address is bound
// when the module is opened, which fails in a process other than node that opens the module to
// read its C entries.
void throw_made(napi_env env, std::string_view text, bool type_error) {
    napi_value message = nullptr;
    napi_value error = nullptr;
    if (napi_create_string_utf8(env, text.data(), text.size(), &message) == napi_ok &&
        (type_error ? napi_create_type_error(env, nullptr, message, &error)
                    : napi_create_error(env, nullptr, message, &error)) == napi_ok) {
        napi_throw(env, error);
        return;
    }
    const std::string copy(text);
    if (type_error)
        napi_throw_type_error(env, nullptr, copy.c_str());
    else
        napi_throw_error(env, nullptr, copy.c_str());
}

// The statuses of a value of the wrong kind.
bool wrong_kind(napi_status status) {
    switch (status) {
        case napi_object_expected:
        case napi_string_expected:
        case napi_name_expected:
        case napi_function_expected:
        case napi_number_expected:
        case napi_boolean_expected:
        case napi_array_expected:
        case napi_bigint_expected:
        case napi_date_expected:
        case napi_arraybuffer_expected:
        case napi_detachable_arraybuffer_expected:
            return true;
        default:
            return false;
    }
}

}  // namespace

void throw_text(napi_env env, std::string_view text) { throw_made(env, text, false); }

void throw_type_error(napi_env env, std::string_view text) { throw_made(env, text, true); }

void throw_last_error(napi_env env) {
    // Read first: every later Node-API call replaces the last error.
    const napi_extended_error_info* info = nullptr;
    std::string text = "Node-API call failed";
    bool type_error = false;
    if (napi_get_last_error_info(env, &info) == napi_ok && info) {
        if (info->error_message) text = info->error_message;
        type_error = wrong_kind(info->error_code);
    }
    bool pending = false;
    if (napi_is_exception_pending(env, &pending) == napi_ok && pending) return;
    if (type_error)
        throw_type_error(env, text);
    else
        throw_text(env, text);
}

}  // namespace node_object_field
