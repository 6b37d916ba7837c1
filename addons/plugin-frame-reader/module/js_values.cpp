#include "js_values.hpp"

#include "node_object_field/pending_error.hpp"

namespace frame_reader_module {

namespace {

// A property store of a value just made; a failed step leaves its error pending.
bool store(napi_env env, napi_status made, napi_value object, const char* name,
           const napi_value& value) {
    if (made != napi_ok || napi_set_named_property(env, object, name, value) != napi_ok) {
        node_object_field::throw_last_error(env);
        return false;
    }
    return true;
}

}  // namespace

std::optional<std::int64_t> i64_of(napi_env env, napi_value value) {
    std::int64_t number = 0;
    if (napi_get_value_int64(env, value, &number) != napi_ok) {
        node_object_field::throw_last_error(env);
        return std::nullopt;
    }
    return number;
}

std::optional<std::uint32_t> u32_of(napi_env env, napi_value value) {
    std::uint32_t number = 0;
    if (napi_get_value_uint32(env, value, &number) != napi_ok) {
        node_object_field::throw_last_error(env);
        return std::nullopt;
    }
    return number;
}

std::optional<napi_value> property_of(napi_env env, napi_value object, const char* name) {
    napi_value value = nullptr;
    if (napi_get_named_property(env, object, name, &value) != napi_ok) {
        node_object_field::throw_last_error(env);
        return std::nullopt;
    }
    return value;
}

bool set_number(napi_env env, napi_value object, const char* name, double value) {
    napi_value number = nullptr;
    return store(env, napi_create_double(env, value, &number), object, name, number);
}

bool set_boolean(napi_env env, napi_value object, const char* name, bool value) {
    napi_value flag = nullptr;
    return store(env, napi_get_boolean(env, value, &flag), object, name, flag);
}

bool set_string(napi_env env, napi_value object, const char* name, std::string_view text) {
    napi_value string = nullptr;
    return store(env, napi_create_string_utf8(env, text.data(), text.size(), &string), object, name,
                 string);
}

bool set_new_copied_buffer(napi_env env, napi_value object, const char* name,
                           const std::uint8_t* bytes, std::size_t length) {
    napi_value buffer = nullptr;
    return store(env, napi_create_buffer_copy(env, length, bytes, nullptr, &buffer), object, name,
                 buffer);
}

napi_value undefined_of(napi_env env) {
    napi_value value = nullptr;
    napi_get_undefined(env, &value);
    return value;
}

napi_value number_of(napi_env env, double value) {
    napi_value number = nullptr;
    if (napi_create_double(env, value, &number) != napi_ok) {
        node_object_field::throw_last_error(env);
        return nullptr;
    }
    return number;
}

}  // namespace frame_reader_module
