#pragma once
// The class sounds stopped in this process (17_0, 17_1). The adapters record a class sound's
// identifier as stopped and, before playing one, ask whether it is recorded; a recorded sound is
// not played again. One set per process registry, made empty on first use; identifiers are only
// added.

#include <cstdint>
#include <memory>
#include <set>
#include <string_view>

#include "vizuzaror_base/async/async_rw_lock.hpp"
#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"
#include "vudo_base/plugin_entry_points.hpp"

namespace command_hub {

struct ClassSoundIdentStateManager {
    static constexpr std::string_view kFullTypeName =
        "crate_plugin_command_hub::common::class_sound_ident_state_manager::"
        "ClassSoundIdentStateManager";

    vizuzaror_base::AsyncRwLock<std::set<std::int32_t>> m_stopped{std::set<std::int32_t>()};

    static std::shared_ptr<ClassSoundIdentStateManager> once_cell_default_manager();

    vizuzaror_base::Task<vizuzaror_base::CrateResult<void>> storage_stopped(std::int32_t ident);
    vizuzaror_base::Task<vizuzaror_base::CrateResult<bool>> is_stopped(std::int32_t ident);
};

}  // namespace command_hub

extern "C" {
VUDO_PLUGIN_EXPORT std::int32_t plugin_g_command_hub_17_0_storage_stopped_class_sound_ident(
    std::int32_t ident);
// `out_stopped` receives true when the sound is recorded as stopped (not to be played); a null
// pointer is refused with -1.
VUDO_PLUGIN_EXPORT std::int32_t plugin_g_command_hub_17_1_class_sound_ident_playable(
    std::int32_t ident, bool* out_stopped);
}
