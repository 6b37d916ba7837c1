#pragma once
// Load timing of one plug-in library: start, finish and cost of its latest load attempt, in
// microseconds of the process clock. Copies share the three values.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "vudo_base/plugin_library_name_with_arch.hpp"

namespace vudo_base {

struct HitLibraryElementInfo {
    PluginLibraryNameWithArch m_library_name;
    std::shared_ptr<std::atomic<std::uint64_t>> m_start_time_micro_sec =
        std::make_shared<std::atomic<std::uint64_t>>(0);
    std::shared_ptr<std::atomic<std::uint64_t>> m_finish_time_micro_sec =
        std::make_shared<std::atomic<std::uint64_t>>(0);
    std::shared_ptr<std::atomic<std::uint64_t>> m_load_cost_micro_sec =
        std::make_shared<std::atomic<std::uint64_t>>(0);

    // A record of the key with all three times 0.
    static HitLibraryElementInfo from_library_name(PluginLibraryNameWithArch key);
    // Stores the current time as the start.
    void mark_start_loading() const;
    // Stores the current time as the finish and finish minus start as the cost.
    void mark_finish_loading() const;
    // "HitLibraryElementDebugInfo" with the key and the three current values.
    std::string debug_text(bool pretty) const;
};

}  // namespace vudo_base
