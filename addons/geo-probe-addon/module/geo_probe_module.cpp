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
#include "node_object_field/js_values.hpp"
#include "node_object_field/module_functions.hpp"
#include "node_object_field/object_builder.hpp"
#include "node_object_field/promise_task.hpp"

namespace {

// The location record; its properties are set in this order.
struct GeoLocation {
    double latitude = 0;
    double longitude = 0;
    double accuracy = 0;
};

napi_value location_value(napi_env env, GeoLocation location) {
    return node_object_field::ObjectBuilder(env)
        .number("latitude", location.latitude)
        .number("longitude", location.longitude)
        .number("accuracy", location.accuracy)
        .value();
}

napi_value get_geo_location(napi_env env, napi_callback_info) {
    return node_object_field::spawn_promise(
        env, false, []() -> std::expected<GeoLocation, std::string> { return GeoLocation{}; },
        &location_value);
}

napi_value request_location_access(napi_env env, napi_callback_info) {
    return node_object_field::spawn_promise(
        env, false, []() -> std::expected<std::int32_t, std::string> { return 0; },
        [](napi_env env, std::int32_t access) {
            return node_object_field::js_number(env, access);
        });
}

// What the settings calls run: the line, and false (also when the line cannot be written).
bool launch_settings() {
    node_object_field::write_console_line(1, "launch_settings");
    return false;
}

napi_value launch_settings_function(napi_env env, napi_callback_info) {
    return node_object_field::js_boolean(env, launch_settings());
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
