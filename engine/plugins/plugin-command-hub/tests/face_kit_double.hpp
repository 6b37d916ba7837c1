#pragma once
// A face-effect plug-in for the command hub's tests. Its entry inverts the colour bytes of every
// four-byte pixel of the source into the target (alpha copied; in place works too). With
// VIRAV_FACE_KIT_DOUBLE=fail-inside it fails as a plug-in whose processing broke: it answers -7
// and writes nothing.

#include <cstddef>
#include <cstdint>

#include "vudo_base/plugin_declaration.hpp"
#include "vudo_base/plugin_entry_points.hpp"

namespace face_kit_double {

std::int32_t process_video_data(const std::uint8_t* ident, std::size_t ident_len,
                                const std::uint8_t* source_pixels, std::uint8_t* target_pixels,
                                std::size_t width, std::size_t height);

}  // namespace face_kit_double

#define FACE_KIT_DOUBLE_ENTRY(entry, form)                                                 \
    extern "C" VUDO_PLUGIN_EXPORT std::int32_t plugin_c_##entry VUDO_PLUGIN_PARAMS(form) { \
        return ::face_kit_double::process_video_data VUDO_PLUGIN_ARGS(form);               \
    }
