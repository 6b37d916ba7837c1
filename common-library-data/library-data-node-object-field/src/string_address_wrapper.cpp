/*
 * Copies a JavaScript string into UTF-8 text that the wrapper owns. Undefined is not an error but
 * a marked wrapper whose pointer() is null, and other values that are not strings give a wrapper
 * with no text copied. An empty optional means that a Node-API call failed and an error is
 * pending.
 */
#include "node_object_field/string_address_wrapper.hpp"

#include "node_object_field/pending_error.hpp"

namespace node_object_field {

std::optional<StringAddressWrapper> StringAddressWrapper::from_value(napi_env env,
                                                                     napi_value value) {
    StringAddressWrapper wrapper;
    napi_valuetype type = napi_undefined;
    if (napi_typeof(env, value, &type) != napi_ok) {
        throw_last_error(env);
        return std::nullopt;
    }
    if (type == napi_undefined) {
        wrapper.is_undefined_ = true;
        return wrapper;
    }
    if (type != napi_string) return wrapper;
    return from_string(env, value);
}

std::optional<StringAddressWrapper> StringAddressWrapper::from_string(napi_env env,
                                                                      napi_value value) {
    StringAddressWrapper wrapper;
    std::size_t length = 0;
    // Without a buffer the call only measures, in bytes and without the terminating zero.
    if (napi_get_value_string_utf8(env, value, nullptr, 0, &length) != napi_ok) {
        throw_last_error(env);
        return std::nullopt;
    }
    // The copy writes a terminating zero after the text.
    wrapper.text_.resize(length + 1);
    if (napi_get_value_string_utf8(env, value, wrapper.text_.data(), wrapper.text_.size(),
                                   &length) != napi_ok) {
        throw_last_error(env);
        return std::nullopt;
    }
    // Drops the zero again: "abc" measures 3, is copied into 4 bytes and is cut back to 3.
    wrapper.text_.resize(length);
    return wrapper;
}

// Points into the wrapper's own text, so it must not be used after the wrapper is gone.
const std::uint8_t* StringAddressWrapper::pointer() const {
    return is_undefined_ ? nullptr : reinterpret_cast<const std::uint8_t*>(text_.data());
}

}  // namespace node_object_field
