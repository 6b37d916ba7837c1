/*
 * Filters the window server's descriptions down to shareable windows and copies each into a
 * record, in the order received. Images are captured only for windows that pass.
 */
#include "window_catalog_binding/window_entry.hpp"

#include <unistd.h>

#include "window_catalog_binding/capture_bytes.hpp"
#include "window_catalog_image/img_ptr.h"
#include "window_server/window_list.hpp"

namespace window_catalog_binding {
namespace {

// The catalogue's checks, in their order; the first that fails drops the window.
bool passes(const window_server::WindowDescription& description) {
    if (description.layer != 0) return false;
    // This takes a whole image and discards it, so the cheap layer test runs first.
    if (!window_can_capture(description.number)) return false;
    // Both sides must exceed 96: 97 x 97 passes, 96 x 500 does not.
    if (!(description.bounds.width > 96 && description.bounds.height > 96)) return false;
    if (!description.name) return false;
    // The loop below dereferences the name, owner name and pid unchecked, relying on these tests.
    return description.owner_name && description.owner_pid;
}

}  // namespace

std::vector<WindowEntry> window_entries(bool with_image, bool with_resize) {
    std::vector<WindowEntry> entries;
    const auto connection = window_server::Connection::open();
    if (!connection) return entries;
    const auto current_process = static_cast<std::uint32_t>(::getpid());
    for (const auto& description : window_server::window_list(*connection)) {
        if (!passes(description)) continue;
        WindowEntry entry;
        entry.window_id = static_cast<std::int32_t>(description.number);
        entry.process_id = *description.owner_pid;
        entry.current_process_id = current_process;
        entry.name = *description.name;
        // A second capture, separate from the one in the check; it can still come back empty, and
        // the window is listed all the same.
        if (with_image) entry.image = capture_window_bytes(description.number, with_resize);
        entry.owner_name = *description.owner_name;
        entry.x = description.bounds.x;
        entry.y = description.bounds.y;
        entry.width = description.bounds.width;
        entry.height = description.bounds.height;
        // The origin size always equals the current size here.
        entry.origin_width = entry.width;
        entry.origin_height = entry.height;
        entries.push_back(std::move(entry));
    }
    return entries;
}

}  // namespace window_catalog_binding
