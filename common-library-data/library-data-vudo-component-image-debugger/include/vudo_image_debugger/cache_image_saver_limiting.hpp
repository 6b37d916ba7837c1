#pragma once
// The throttled debug PNG saver. A caller offers a picture and a name and returns at once: a
// task of this library's runtime encodes the picture and writes
// <work root>/temporary-data/debug-image/<name as a file name>-<microseconds since start>.png,
// then waits one second before that name may be saved again. Offers of a name while its save
// or its pause runs are dropped silently, so a name gets at most about one file a second.
// Each name has one availability flag, swapped atomically, in a process-wide table of the
// registry; names never throttle each other.

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "vizuzaror_base/async/async_rw_lock.hpp"
#include "vizuzaror_base/async/task.hpp"
#include "vudo_image_buffer/buffered_image.hpp"

namespace vudo_image_debugger {

using vizuzaror_base::CrateResult;
using vudo_image_buffer::BufferedImage;

// The registry element of every name's flag; true means a save of that name may start.
struct PngDebugFlagSavingAvailable {
    static constexpr std::string_view kFullTypeName =
        "crate_vudo_component_image_debugger::common::crossed_shared_vudo_component_image_debugger:"
        ":"
        "image_debugger_native::image_debugger_export_module::cache_image_saver_limiting::"
        "PngDebugFlagSavingAvailable";

    using FlagMap = std::map<std::string, std::shared_ptr<std::atomic<bool>>>;
    vizuzaror_base::AsyncRwLock<FlagMap> flag_map{FlagMap{}};
};

struct CacheImageSaverLimiting {
    static constexpr std::string_view kLogTarget =
        "crate_vudo_component_image_debugger::common::crossed_shared_vudo_component_image_debugger:"
        ":"
        "image_debugger_native::image_debugger_export_module::cache_image_saver_limiting";
    static constexpr std::string_view kDirectoryName = "debug-image";

    // Success when a save task started or the throttle dropped the picture; an error when the
    // flag look-up or the spawn failed. Callable from any thread.
    static CrateResult<void> save_cache_png_limiting(BufferedImage image, std::string_view name);
    // The name's flag, made (true) on its first offer, under the table's write lock.
    static vizuzaror_base::Task<CrateResult<std::shared_ptr<std::atomic<bool>>>>
    png_debug_flag_saving_available(std::string name);
    // The save task: encode and write, pause one second, then make the name available again.
    static vizuzaror_base::Task<CrateResult<void>> spawn_save_frame_into_png_file(
        BufferedImage image, std::string path, std::shared_ptr<std::atomic<bool>> flag);
    // The frame read as R, G, B, A per pixel when format is non-zero, else as B, G, R, A.
    static CrateResult<BufferedImage> slice_to_native_img(const std::uint8_t* bytes,
                                                          std::uint64_t length, std::uint64_t width,
                                                          std::uint64_t height,
                                                          std::int32_t format);
};

}  // namespace vudo_image_debugger
