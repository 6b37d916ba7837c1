#include "node_object_field/value_of.hpp"

#include "node_object_field/pending_error.hpp"

namespace node_object_field {

namespace {

// The value that the Node-API conversion gave, or nothing with its error pending. The value is
// read after the conversion (an argument of its own would be read in an unspecified order with
// the call).
template <class T>
std::optional<T> converted(napi_env env, napi_status status, const T& value) {
    if (status == napi_ok) return value;
    throw_last_error(env);
    return std::nullopt;
}

}  // namespace

std::optional<std::int64_t> int64_of(napi_env env, napi_value value) {
    std::int64_t number = 0;
    return converted(env, napi_get_value_int64(env, value, &number), number);
}

std::optional<std::uint32_t> uint32_of(napi_env env, napi_value value) {
    std::uint32_t number = 0;
    return converted(env, napi_get_value_uint32(env, value, &number), number);
}

std::optional<double> double_of(napi_env env, napi_value value) {
    double number = 0;
    return converted(env, napi_get_value_double(env, value, &number), number);
}

std::optional<bool> boolean_of(napi_env env, napi_value value) {
    bool flag = false;
    return converted(env, napi_get_value_bool(env, value, &flag), flag);
}

std::optional<napi_value> property_of(napi_env env, napi_value object, const char* name) {
    napi_value value = nullptr;
    return converted(env, napi_get_named_property(env, object, name, &value), value);
}

}  // namespace node_object_field
