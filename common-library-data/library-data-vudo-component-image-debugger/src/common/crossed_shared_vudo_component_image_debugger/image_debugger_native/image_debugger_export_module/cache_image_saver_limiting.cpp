// The throttled saver: the flag table of the registry, the offer on the caller's thread and
// the save task on this library's runtime.

#include "vudo_image_debugger/cache_image_saver_limiting.hpp"

#include "vizuzaror_base/async/future_crossed.hpp"
#include "vizuzaror_base/logging/base_log_builder.hpp"
#include "vizuzaror_base/logging/log_macros.hpp"
#include "vizuzaror_base/registry/global_ref_sync.hpp"
#include "vizuzaror_base/settings/const_value_directory.hpp"
#include "vizuzaror_base/texts/crossed_time_string.hpp"
#include "vizuzaror_base/values/base_string.hpp"
#include "vizuzaror_future_running/const_run_time_native.hpp"
#include "vizuzaror_future_running/crossed_async_sleep.hpp"
#include "vudo_image_debugger/buffered_image_native.hpp"

namespace vudo_image_debugger {

namespace {

using vizuzaror_base::LogLevel;
using vizuzaror_base::Task;
using Flag = std::shared_ptr<std::atomic<bool>>;

}  // namespace

Task<CrateResult<Flag>> CacheImageSaverLimiting::png_debug_flag_saving_available(std::string name) {
    const auto table =
        vizuzaror_base::GlobalRefSync::get_ref_sync_or_init<PngDebugFlagSavingAvailable>(
            [] { return PngDebugFlagSavingAvailable{}; });
    auto guard = co_await table->flag_map.write();
    auto [at, made] = guard->try_emplace(std::move(name));
    if (made) at->second = std::make_shared<std::atomic<bool>>(true);
    co_return at->second;
}

CrateResult<void> CacheImageSaverLimiting::save_cache_png_limiting(BufferedImage image,
                                                                   std::string_view name) {
    auto flag = vizuzaror_future_running::ConstRunTimeNative::block_on_future<Flag>(
        vizuzaror_base::box_future(png_debug_flag_saving_available(std::string(name))));
    if (!flag) return std::unexpected(std::move(flag.error()));
    if (!(*flag)->exchange(false)) return {};

    using S = vizuzaror_base::BaseString0Method;
    const auto micros =
        static_cast<std::uint64_t>(vizuzaror_base::CrossedTimeString::elapsed_micro_sec());
    const std::string file_name =
        S::s_p_2_valid_file_name(name) + "-" + std::to_string(micros) + ".png";
    const std::string path = S::s_p_1_push_path(
        vizuzaror_base::ConstValueDirectory::get_work_root_temporary_directory_path(kDirectoryName),
        file_name);
    auto spawned = vizuzaror_future_running::ConstRunTimeNative::spawn_future_result(
        vizuzaror_base::box_future(spawn_save_frame_into_png_file(std::move(image), path, *flag)));
    if (!spawned) {
        vizuzaror_base::BaseLogBuilder::log_message_both_file_console(
            "spawn_future_result error: " + spawned.error().detailed());
        (*flag)->store(true);
        return std::unexpected(std::move(spawned.error()));
    }
    return {};
}

Task<CrateResult<void>> CacheImageSaverLimiting::spawn_save_frame_into_png_file(BufferedImage image,
                                                                                std::string path,
                                                                                Flag flag) {
    CrateResult<void> saved = BufferedImageNative{std::move(image)}.save_to_png_file(path);
    VIZ_LOG_AT(LogLevel::Debug, kLogTarget, "png_debug_flag_saving_available waiting");
    auto slept = co_await vizuzaror_future_running::CrossedAsyncSleep::from_duration(
        vizuzaror_future_running::CrossedDuration::from_secs(1));
    if (!slept) co_return std::unexpected(std::move(slept.error()));
    VIZ_LOG_AT(LogLevel::Debug, kLogTarget, "png_debug_flag_saving_available save true");
    flag->store(true);
    co_return saved;
}

CrateResult<BufferedImage> CacheImageSaverLimiting::slice_to_native_img(const std::uint8_t* bytes,
                                                                        std::uint64_t length,
                                                                        std::uint64_t width,
                                                                        std::uint64_t height,
                                                                        std::int32_t format) {
    if (!bytes && length > 0) return std::unexpected(VIZ_ERR("pixel bytes are a null pointer"));
    const std::span<const std::uint8_t> view(bytes, length);
    return format != 0 ? BufferedImage::from_rgba8_raw_buffer(view, width, height)
                       : BufferedImage::from_bgra8_raw_buffer(view, width, height);
}

}  // namespace vudo_image_debugger
