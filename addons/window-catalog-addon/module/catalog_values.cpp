/*
 * Turns the binding layer's plain records into JavaScript objects through Node-API. A list goes
 * through the array helper with a lambda that builds one object per record, and the module's list
 * functions return the result. The calls need the environment's JavaScript thread, so captures
 * made on a pool thread must not build their values there.
 */
#include "catalog_values.hpp"

#include <cstdint>

#include "node_object_field/array_builder.hpp"
#include "node_object_field/js_values.hpp"
#include "node_object_field/object_builder.hpp"

namespace window_catalog_module {

using node_object_field::js_uint8_array_copy;
using node_object_field::ObjectBuilder;

napi_value window_array(napi_env env,
                        const std::vector<window_catalog_binding::WindowEntry>& entries) {
    return node_object_field::js_array(env, entries,
                                       [env](const window_catalog_binding::WindowEntry& entry) {
                                           // The chain runs from top to bottom, and JavaScript
                                           // enumerates such string keys in the order they were
                                           // created, so moving a line changes the order scripts
                                           // see.
                                           return ObjectBuilder(env)
                                               .number("windowId", entry.window_id)
                                               .number("processId", entry.process_id)
                                               .number("currentProcessId", entry.current_process_id)
                                               .string("name", entry.name)
                                               .string("ownerName", entry.owner_name)
                                               .number("originWidth", entry.origin_width)
                                               .number("originHeight", entry.origin_height)
                                               .set("image", js_uint8_array_copy(env, entry.image))
                                               .number("width", entry.width)
                                               .number("height", entry.height)
                                               .number("x", entry.x)
                                               .number("y", entry.y)
                                               .value();
                                       });
}

napi_value display_array(napi_env env,
                         const std::vector<window_catalog_binding::DisplayInfo>& displays) {
    // The lambda holds this counter by reference and raises it once per object, so the first
    // display gets 0 and the second 1.
    std::int32_t index = 0;
    return node_object_field::js_array(
        env, displays, [env, &index](const window_catalog_binding::DisplayInfo& display) {
            // The display id is wrapped in an object of its own: a second display with id 5 gets a
            // displayId of {id: 5} and a displayIndex of 1.
            return ObjectBuilder(env)
                .number("x", display.x)
                .number("y", display.y)
                .number("width", display.width)
                .number("height", display.height)
                .set("image", js_uint8_array_copy(env, display.image))
                .set("displayId", ObjectBuilder(env).number("id", display.display_id).value())
                .number("displayIndex", index++)
                .number("rotation", display.rotation)
                .number("scaleFactor", display.scale_factor)
                .boolean("isActive", display.is_active)
                .boolean("isMain", display.is_main)
                .boolean("isBuiltin", display.is_builtin)
                .value();
        });
}

// Takes no window id: getScreenRectByWindowId checks that its argument converts, then answers with
// this same rectangle whatever the id.
napi_value empty_rectangle(napi_env env) {
    return ObjectBuilder(env)
        .number("x", 0)
        .number("y", 0)
        .number("width", 0)
        .number("height", 0)
        .value();
}

}  // namespace window_catalog_module
