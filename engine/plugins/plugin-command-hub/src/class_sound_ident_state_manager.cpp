#include "class_sound_ident_state_manager.hpp"

#include "vizuzaror_base/logging/log_macros.hpp"
#include "vizuzaror_base/registry/global_ref_sync.hpp"
#include "vudo_base/entry_body.hpp"

namespace command_hub {

std::shared_ptr<ClassSoundIdentStateManager>
ClassSoundIdentStateManager::once_cell_default_manager() {
    return vizuzaror_base::GlobalRefSync::get_ref_sync_or_init<ClassSoundIdentStateManager>(
        [] { return ClassSoundIdentStateManager{}; });
}

vizuzaror_base::Task<vizuzaror_base::CrateResult<void>>
ClassSoundIdentStateManager::storage_stopped(std::int32_t ident) {
    auto stopped = co_await m_stopped.write();
    stopped->insert(ident);
    co_return vizuzaror_base::CrateResult<void>();
}

vizuzaror_base::Task<vizuzaror_base::CrateResult<bool>> ClassSoundIdentStateManager::is_stopped(
    std::int32_t ident) {
    auto stopped = co_await m_stopped.read();
    const bool found = stopped->contains(ident);
    co_return found;
}

}  // namespace command_hub

using command_hub::ClassSoundIdentStateManager;

std::int32_t plugin_g_command_hub_17_0_storage_stopped_class_sound_ident(std::int32_t ident) {
    static constexpr vudo_base::EntryBody entry(
        "plugin_n_command_hub_17_0_storage_stopped_class_sound_ident error: ");
    return entry.guarded([ident] {
        const auto manager = ClassSoundIdentStateManager::once_cell_default_manager();
        auto stored = vudo_base::block_on_task(manager->storage_stopped(ident));
        return stored ? 0 : entry.failed(stored.error());
    });
}

std::int32_t plugin_g_command_hub_17_1_class_sound_ident_playable(std::int32_t ident,
                                                                  bool* out_stopped) {
    static constexpr vudo_base::EntryBody entry(
        "plugin_n_command_hub_17_1_class_sound_ident_playable error: ");
    return entry.guarded([ident, out_stopped] {
        if (!out_stopped) return entry.failed_null("out_stopped");
        const auto manager = ClassSoundIdentStateManager::once_cell_default_manager();
        auto stopped = vudo_base::block_on_task(manager->is_stopped(ident));
        if (!stopped) return entry.failed(stopped.error());
        *out_stopped = *stopped;
        if (*stopped)
            VIZ_LOG_INFO("sound id already stopped, not playable: true, ident: {}", ident);
        return 0;
    });
}
