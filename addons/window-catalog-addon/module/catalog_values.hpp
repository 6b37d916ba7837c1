#pragma once
// The JavaScript values of the catalogue: window and display arrays, images as Uint8Array and
// the rectangle object, their properties set in the order the interface reads them. Each maker
// gives the value, or nullptr with the error of the first step that failed pending.

#include <node_api.h>

#include <vector>

#include "window_catalog_binding/display_info.hpp"
#include "window_catalog_binding/window_entry.hpp"

namespace window_catalog_module {

napi_value window_array(napi_env env,
                        const std::vector<window_catalog_binding::WindowEntry>& entries);
// Each display with its position in the list as "displayIndex".
napi_value display_array(napi_env env,
                         const std::vector<window_catalog_binding::DisplayInfo>& displays);
// "x", "y", "width" and "height", all 0.
napi_value empty_rectangle(napi_env env);

}  // namespace window_catalog_module
