// The raw-frame entry: picture, name and offer, with every failure logged and turned into -1.

#include "vudo_image_debugger/image_debug_export.hpp"

#include "vizuzaror_base/logging/log_macros.hpp"
#include "vizuzaror_base/texts/pointer_str.hpp"
#include "vizuzaror_base/values/base_string.hpp"
#include "vudo_image_debugger/cache_image_saver_limiting.hpp"

namespace vudo_image_debugger {

namespace {

CrateResult<void> save_cache_png(const std::uint8_t* bytes, std::uint64_t length,
                                 std::uint64_t width, std::uint64_t height, const char* name,
                                 std::uint64_t name_length, bool is_rgba) {
    auto image =
        CacheImageSaverLimiting::slice_to_native_img(bytes, length, width, height, is_rgba ? 1 : 0);
    if (!image) return std::unexpected(std::move(image.error()));
    auto text = vizuzaror_base::PointerStr::str_from_buffer_ptr(name, name_length);
    if (!text) return std::unexpected(std::move(text.error()));
    return CacheImageSaverLimiting::save_cache_png_limiting(
        std::move(*image), vizuzaror_base::BaseString0Method::s_p_2_valid_file_name(*text));
}

}  // namespace

std::int32_t ImageDebugExport::image_debugger_12_0_save_cache_png(
    const std::uint8_t* bytes, std::uint64_t length, std::uint64_t width, std::uint64_t height,
    const char* name, std::uint64_t name_length, bool is_rgba) noexcept {
    try {
        auto saved = save_cache_png(bytes, length, width, height, name, name_length, is_rgba);
        if (saved) return 0;
        VIZ_LOG_AT(::vizuzaror_base::LogLevel::Error, kLogTarget,
                   "image_debugger_12_0_save_cache_png error: {}", saved.error().detailed());
    } catch (...) {
        VIZ_LOG_AT(::vizuzaror_base::LogLevel::Error, kLogTarget,
                   "image_debugger_12_0_save_cache_png error: unknown failure");
    }
    return -1;
}

}  // namespace vudo_image_debugger
