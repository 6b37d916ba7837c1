#pragma once
// The JavaScript values of the catalogue: window and display arrays, images as Uint8Array and
// the rectangle object, their properties set in the order the interface reads them. Each maker
// gives the status of the first Node-API call that failed.

#include <node_api.h>

#include <cstdint>
#include <vector>

#include "window_catalog_binding/display_info.hpp"
#include "window_catalog_binding/window_entry.hpp"

namespace window_catalog_module {

// A Uint8Array with a copy of the bytes (length 0 for none).
napi_status byte_array(napi_env env, const std::vector<std::uint8_t>& bytes, napi_value* out);
napi_status window_array(napi_env env,
                         const std::vector<window_catalog_binding::WindowEntry>& entries,
                         napi_value* out);
// Each display with its position in the list as "displayIndex".
napi_status display_array(napi_env env,
                          const std::vector<window_catalog_binding::DisplayInfo>& displays,
                          napi_value* out);
// "x", "y", "width" and "height", all 0.
napi_status empty_rectangle(napi_env env, napi_value* out);

}  // namespace window_catalog_module
