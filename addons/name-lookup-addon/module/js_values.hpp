#pragma once
// The add-on's result objects and number arguments: keys set one by one in their table's order,
// absent ones left out; numbers read as unsigned integers of a given width.

#include <node_api.h>

#include <cstdint>
#include <optional>
#include <string>

namespace name_lookup_addon {

// Sets the key on the object; a status other than napi_ok from an earlier step passes through.
napi_status set_string(napi_env env, napi_value object, const char* key, const std::string& text,
                       napi_status so_far = napi_ok);
napi_status set_double(napi_env env, napi_value object, const char* key, double number,
                       napi_status so_far = napi_ok);
// The optional forms set nothing when the value is absent.
napi_status set_string(napi_env env, napi_value object, const char* key,
                       const std::optional<std::string>& text, napi_status so_far);
napi_status set_double(napi_env env, napi_value object, const char* key,
                       const std::optional<double>& number, napi_status so_far);

// A number argument as an unsigned integer no wider than `maximum`: the fraction dropped,
// negative values and NaN as 0, larger ones as `maximum` (an integer cast that saturates). Nothing,
// with "NumberExpected" pending, for another kind of value.
std::optional<std::uint64_t> expected_unsigned(napi_env env, napi_value value,
                                               std::uint64_t maximum);

}  // namespace name_lookup_addon
