#include "js_values.hpp"

#include <cmath>

#include "node_object_field/expected_value.hpp"

namespace name_lookup_addon {

napi_status set_string(napi_env env, napi_value object, const char* key, const std::string& text,
                       napi_status so_far) {
    if (so_far != napi_ok) return so_far;
    napi_value value = nullptr;
    if (const napi_status status = napi_create_string_utf8(env, text.data(), text.size(), &value);
        status != napi_ok)
        return status;
    return napi_set_named_property(env, object, key, value);
}

napi_status set_double(napi_env env, napi_value object, const char* key, double number,
                       napi_status so_far) {
    if (so_far != napi_ok) return so_far;
    napi_value value = nullptr;
    if (const napi_status status = napi_create_double(env, number, &value); status != napi_ok)
        return status;
    return napi_set_named_property(env, object, key, value);
}

napi_status set_string(napi_env env, napi_value object, const char* key,
                       const std::optional<std::string>& text, napi_status so_far) {
    return text ? set_string(env, object, key, *text, so_far) : so_far;
}

napi_status set_double(napi_env env, napi_value object, const char* key,
                       const std::optional<double>& number, napi_status so_far) {
    return number ? set_double(env, object, key, *number, so_far) : so_far;
}

std::optional<std::uint64_t> expected_unsigned(napi_env env, napi_value value,
                                               std::uint64_t maximum) {
    const auto number = node_object_field::expected_number(env, value);
    if (!number) return std::nullopt;
    if (std::isnan(*number) || *number <= 0) return 0;
    if (*number >= static_cast<double>(maximum)) return maximum;
    return static_cast<std::uint64_t>(*number);
}

}  // namespace name_lookup_addon
