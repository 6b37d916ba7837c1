// A test plug-in in the command hub's place that keeps only its record of stopped class
// sounds, so that the adapter's class-sound rule can be seen across the plug-in boundary, and
// refuses every request to the page: it keeps neither the request's handler nor an answer.
#include <cstdint>
#include <mutex>
#include <set>

#include "vudo_base/plugin_declaration.hpp"

VUDO_DECLARE_PLUGIN(command_hub)

namespace {

struct StoppedSounds {
    std::mutex lock;
    std::set<std::int32_t> idents;
};

StoppedSounds& stopped_sounds() {
    static auto* sounds = new StoppedSounds();  // used until the process ends
    return *sounds;
}

}  // namespace

extern "C" VUDO_PLUGIN_EXPORT std::int32_t
plugin_c_command_hub_17_0_storage_stopped_class_sound_ident(std::int32_t ident) {
    std::lock_guard guard(stopped_sounds().lock);
    stopped_sounds().idents.insert(ident);
    return 0;
}

extern "C" VUDO_PLUGIN_EXPORT std::int32_t plugin_c_command_hub_17_1_class_sound_ident_playable(
    std::int32_t ident, bool* out_stopped) {
    if (!out_stopped) return -1;
    std::lock_guard guard(stopped_sounds().lock);
    if (stopped_sounds().idents.contains(ident)) *out_stopped = true;
    return 0;
}

extern "C" VUDO_PLUGIN_EXPORT std::int32_t
plugin_c_command_hub_12_0_launch_wrapped_request_live_engine_callback(void*, std::int32_t,
                                                                      const void*) {
    return -1;
}

extern "C" VUDO_PLUGIN_EXPORT std::int32_t
plugin_c_command_hub_12_1_launch_wrapped_request_live_engine_blocking(void*, std::int32_t, void*) {
    return -1;
}
