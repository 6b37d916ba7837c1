/*
 * Lists the active displays over one window server connection and turns each into a record with
 * whole-number geometry. Captures go through the image library, which opens its own connection for
 * each.
 */
#include "window_catalog_binding/display_info.hpp"

#include "window_catalog_binding/capture_bytes.hpp"
#include "window_catalog_binding/value_conversion.hpp"
#include "window_server/display_list.hpp"

namespace window_catalog_binding {

std::expected<std::vector<DisplayInfo>, std::int32_t> display_infos(bool with_image,
                                                                    bool with_resize) {
    std::vector<DisplayInfo> infos;
    const auto connection = window_server::Connection::open();
    // No connection counts as success with an empty list, while a failed listing below returns an
    // error code.
    if (!connection) return infos;
    const auto displays = window_server::active_display_list(*connection);
    if (!displays) return std::unexpected(displays.error());
    for (const auto& display : *displays) {
        const auto& bounds = display.bounds;
        // Without a mode width the ratio stays 1. With one, 2880 pixels over bounds 1440 wide give
        // 2.
        float scale = 1.0F;
        if (display.mode_pixel_width)
            scale =
                static_cast<float>(*display.mode_pixel_width) / static_cast<float>(bounds.width);
        DisplayInfo info;
        info.is_active = display.active;
        info.is_main = display.main;
        info.is_builtin = display.builtin;
        if (with_image) info.image = capture_display_bytes(display.id, with_resize);
        info.rotation = saturating_u32(display.rotation);
        // The fraction is cut off, not rounded: a ratio of 1.5 is stored as 1.
        info.scale_factor = saturating_u32(scale);
        info.x = saturating_i32(bounds.x);
        info.y = saturating_i32(bounds.y);
        info.width = saturating_i32(bounds.width);
        info.height = saturating_i32(bounds.height);
        info.display_id = display.id;
        infos.push_back(std::move(info));
    }
    return infos;
}

}  // namespace window_catalog_binding
