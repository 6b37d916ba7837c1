// The location add-on: a location query and a location-access request whose values are made on
// the add-on's runtime and resolved on the JavaScript thread, and three settings calls that are
// one native function. On this platform the location is fixed at 0, access is answered 0 without
// a dialog, and the settings calls open nothing: each writes one "launch_settings" line to
// standard output and returns false. Arguments are ignored.
#include <node_api.h>

#include <cstdint>
#include <expected>
#include <string>

#include "node_object_field/console_line.hpp"
#include "node_object_field/module_functions.hpp"
#include "node_object_field/promise_task.hpp"

namespace {

// The location record; its properties are set in this order.
struct GeoLocation {
    double latitude = 0;
    double longitude = 0;
    double accuracy = 0;
};

napi_status location_value(napi_env env, GeoLocation location, napi_value* out) {
    napi_value object = nullptr;
    napi_status status = napi_create_object(env, &object);
    for (const auto& [key, number] :
         {std::pair{"latitude", location.latitude}, std::pair{"longitude", location.longitude},
          std::pair{"accuracy", location.accuracy}}) {
        napi_value value = nullptr;
        if (status == napi_ok) status = napi_create_double(env, number, &value);
        if (status == napi_ok) status = napi_set_named_property(env, object, key, value);
    }
    *out = object;
    return status;
}

napi_value get_geo_location(napi_env env, napi_callback_info) {
    return node_object_field::spawn_promise(
        env, false, []() -> std::expected<GeoLocation, std::string> { return GeoLocation{}; },
        &location_value);
}

napi_value request_location_access(napi_env env, napi_callback_info) {
    return node_object_field::spawn_promise(
        env, false, []() -> std::expected<std::int32_t, std::string> { return 0; },
        [](napi_env env, std::int32_t access, napi_value* out) {
            return napi_create_int32(env, access, out);
        });
}

// What the settings calls run: the line, and false (also when the line cannot be written).
bool launch_settings() {
    node_object_field::write_console_line(1, "launch_settings");
    return false;
}

napi_value launch_settings_function(napi_env env, napi_callback_info) {
    napi_value result = nullptr;
    napi_get_boolean(env, launch_settings(), &result);
    return result;
}

constexpr node_object_field::ModuleFunction kModuleFunctions[] = {
    {"getGeoLocation", "get_geo_location", get_geo_location},
    {"requestLocationAccess", "request_location_access", request_location_access},
    {"launchSettingsCamera", "launch_settings", launch_settings_function},
    {"launchSettingsLocation", "launch_settings", launch_settings_function},
    {"launchSettingsMicrophone", "launch_settings", launch_settings_function},
};

}  // namespace

NAPI_MODULE_INIT() {
    return node_object_field::register_module_functions(env, exports, kModuleFunctions) ? exports
                                                                                        : nullptr;
}
