#pragma once
// The plug-in's class-sound entries: the shared sound identifiers (52_x) and the command hub's
// record of stopped class sounds (53_x), which command 41 calls directly.

#include <cstddef>
#include <cstdint>

#include "shared_sound_system.hpp"
#include "vudo_base/plugin_entry_points.hpp"

extern "C" {

// Writes the SDK sound identifier for the class sound playing the file; -1 after logging.
VUDO_PLUGIN_EXPORT std::int32_t plugin_g_vidoz_adapter_52_0_create_or_get_shared_id(
    std::int32_t class_id, const std::uint8_t* path, std::size_t path_len,
    std::int32_t* out_shared_id, void* engine, vidoz_adapter::EngineCheckClosure engine_check,
    vidoz_adapter::EngineDurationClosure engine_duration);
// Writes the identifier last handed out for the class sound; -1 after logging.
VUDO_PLUGIN_EXPORT std::int32_t plugin_g_vidoz_adapter_52_1_class_id_to_shared_id(
    std::int32_t class_id, std::uint32_t* out_shared_id);
// Records the class sound as stopped; -1 when the command hub cannot be reached.
VUDO_PLUGIN_EXPORT std::int32_t plugin_g_vidoz_adapter_53_0_storage_stopped_class_sound_ident(
    std::int32_t ident);
// `out_stopped` receives true when the class sound was recorded as stopped; -1 when the command
// hub cannot be reached.
VUDO_PLUGIN_EXPORT std::int32_t plugin_g_vidoz_adapter_53_1_class_sound_ident_playable(
    std::int32_t ident, bool* out_stopped);
}
