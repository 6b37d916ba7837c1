#pragma once
// The pointer-and-length entry that offers a raw frame to the throttled saver. A library
// function of the debug library (it is no plug-in entry): 0 on success, -1 on failure, with the
// failure logged.

#include <cstdint>
#include <string_view>

namespace vudo_image_debugger {

struct ImageDebugExport {
    static constexpr std::string_view kLogTarget =
        "crate_vudo_component_image_debugger::common::crossed_shared_vudo_component_image_debugger:"
        ":"
        "image_debugger_native::image_debugger_export_module::image_debug_export";

    static std::int32_t image_debugger_12_0_save_cache_png(
        const std::uint8_t* bytes, std::uint64_t length, std::uint64_t width, std::uint64_t height,
        const char* name, std::uint64_t name_length, bool is_rgba) noexcept;
};

}  // namespace vudo_image_debugger
