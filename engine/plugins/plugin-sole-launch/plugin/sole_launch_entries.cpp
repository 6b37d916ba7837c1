// The single-instance plug-in's C entries: the registry hand-over and keep_single, which blocks
// its caller until the earlier processes of the category are ended, their records handed over
// and removed, and the calling process recorded. No exception leaves an entry.

#include <cstdint>
#include <string>

#include "sole_launch/single_instance_process_ident_manager.hpp"
#include "vizuzaror_base/texts/pointer_str.hpp"
#include "vizuzaror_future_running/task_optimization.hpp"
#include "vudo_base/entry_body.hpp"
#include "vudo_base/plugin_declaration.hpp"

VUDO_DECLARE_PLUGIN(sole_launch)

extern "C" VUDO_PLUGIN_EXPORT std::int32_t plugin_g_sole_launch_10_0_keep_single(
    const std::uint8_t* data, std::size_t length);

std::int32_t plugin_g_sole_launch_10_0_keep_single(const std::uint8_t* data, std::size_t length) {
    // A failure is logged with the error's own text alone.
    constexpr vudo_base::EntryBody entry("");
    return entry.guarded([&] {
        const auto category = vizuzaror_base::PointerStr::str_from_buffer_ptr(data, length);
        if (!category) return entry.failed(category.error());
        const auto kept = vizuzaror_future_running::TaskOptimization::spawn_and_wait_blocking(
            sole_launch::SingleInstanceProcessIdentManager::kill_previous_updating_current(
                std::string(*category), sole_launch::HandOverChance::system_default()));
        if (!kept) {
            vizuzaror_future_running::detail::log_spawn_failure(kept.error());
            return entry.failed(kept.error());
        }
        return 0;
    });
}

extern "C" VUDO_PLUGIN_EXPORT std::int32_t plugin_c_sole_launch_10_0_keep_single
VUDO_PLUGIN_PARAMS(VUDO_PLUGIN_FORM_BYTES) {
    // The warm-up calls with a null category only to have the library loaded.
    if (!data) return -2;
    return plugin_g_sole_launch_10_0_keep_single(data, length);
}
