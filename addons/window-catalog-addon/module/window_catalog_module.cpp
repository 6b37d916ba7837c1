// The add-on's module entry and its nine JavaScript functions, in the order of the interface's
// table. The lists run on the JavaScript thread; the two image functions return a promise at
// once and capture on the add-on runtime's pool for blocking work. Every argument is converted
// first: a missing or wrongly typed one throws before anything is listed or any promise exists.

#include <fmt/format.h>
#include <node_api.h>

#include <cstdint>
#include <exception>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "catalog_values.hpp"
#include "node_object_field/console_line.hpp"
#include "node_object_field/expected_value.hpp"
#include "node_object_field/js_values.hpp"
#include "node_object_field/module_functions.hpp"
#include "node_object_field/pending_error.hpp"
#include "node_object_field/promise_task.hpp"
#include "window_catalog_binding/capture_bytes.hpp"

namespace {

namespace binding = window_catalog_binding;
namespace values = window_catalog_module;

// The call's two flags, the with-image flag and the resize flag.
std::optional<std::pair<bool, bool>> expected_flags(napi_env env, napi_callback_info info) {
    const auto arguments = node_object_field::call_arguments(env, info, 2);
    if (!arguments) return std::nullopt;
    const auto with_image = node_object_field::expected_boolean(env, (*arguments)[0]);
    if (!with_image) return std::nullopt;
    const auto with_resize = node_object_field::expected_boolean(env, (*arguments)[1]);
    if (!with_resize) return std::nullopt;
    return std::pair{*with_image, *with_resize};
}

// The value `make` gives, or nothing with a JavaScript error pending when a step failed or the
// work threw.
template <class Make>
napi_value guarded(napi_env env, Make make) {
    try {
        return make();
    } catch (const std::exception& error) {
        node_object_field::throw_text(env, error.what());
    } catch (...) {
        node_object_field::throw_text(env, "window catalogue call failed");
    }
    return nullptr;
}

napi_value get_window_list(napi_env env, napi_callback_info info) {
    const auto flags = expected_flags(env, info);
    if (!flags) return nullptr;
    return guarded(env, [&] {
        return values::window_array(env, binding::window_entries(flags->first, flags->second));
    });
}

napi_value get_display_list(napi_env env, napi_callback_info info) {
    const auto flags = expected_flags(env, info);
    if (!flags) return nullptr;
    return guarded(env, [&] {
        auto displays = binding::display_infos(flags->first, flags->second);
        if (!displays) {
            node_object_field::write_console_line(1, fmt::format("Error: {}", displays.error()));
            displays.emplace();
        }
        return values::display_array(env, *displays);
    });
}

// The promise of one capture's PNG bytes: a capture that fails or throws resolves empty.
template <class Capture>
napi_value image_promise(napi_env env, napi_callback_info info, Capture capture) {
    const auto arguments = node_object_field::call_arguments(env, info, 2);
    if (!arguments) return nullptr;
    const auto id = node_object_field::expected_int32(env, (*arguments)[0]);
    if (!id) return nullptr;
    const auto with_resize = node_object_field::expected_boolean(env, (*arguments)[1]);
    if (!with_resize) return nullptr;
    return node_object_field::spawn_promise(
        env, true,
        [id = static_cast<std::uint32_t>(*id), with_resize = *with_resize,
         capture]() -> std::expected<std::vector<std::uint8_t>, std::string> {
            try {
                return capture(id, with_resize);
            } catch (...) {
                return std::vector<std::uint8_t>();
            }
        },
        [](napi_env env, std::vector<std::uint8_t> bytes) {
            return node_object_field::js_uint8_array_copy(env, bytes);
        });
}

napi_value get_window_image(napi_env env, napi_callback_info info) {
    return image_promise(env, info, binding::capture_window_bytes);
}

napi_value get_display_image(napi_env env, napi_callback_info info) {
    return image_promise(env, info, binding::capture_display_bytes);
}

// The three activation calls: the request is taken and nothing on the screen changes.
napi_value activate_window(napi_env env, napi_callback_info info) {
    const auto arguments = node_object_field::call_arguments(env, info, 1);
    if (!arguments || !node_object_field::expected_int32(env, (*arguments)[0])) return nullptr;
    return guarded(env, [&] { return node_object_field::js_boolean(env, true); });
}

napi_value get_screen_rect_by_window_id(napi_env env, napi_callback_info info) {
    const auto arguments = node_object_field::call_arguments(env, info, 1);
    if (!arguments || !node_object_field::expected_int32(env, (*arguments)[0])) return nullptr;
    return guarded(env, [&] { return values::empty_rectangle(env); });
}

constexpr node_object_field::ModuleFunction kModuleFunctions[] = {
    {"getDisplayList", "get_display_list", get_display_list},
    {"getWindowList", "get_window_list", get_window_list},
    {"setForegroundWindow", "activate_window", activate_window},
    {"getWindowListWithMinimize", "get_window_list", get_window_list},
    {"getWindowImage", "get_window_image", get_window_image},
    {"getDisplayImage", "get_display_image", get_display_image},
    {"setWindowTop", "activate_window", activate_window},
    {"setWindowActive", "activate_window", activate_window},
    {"getScreenRectByWindowId", "get_screen_rect_by_window_id", get_screen_rect_by_window_id},
};

}  // namespace

NAPI_MODULE_INIT() {
    return node_object_field::register_module_functions(env, exports, kModuleFunctions) ? exports
                                                                                        : nullptr;
}
