#pragma once
// The process's table of opened plug-in libraries and of load attempts per library key.

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <shared_mutex>
#include <string_view>

#include "vudo_base/plugin_library.hpp"

namespace vudo_base {

struct PluginManager {
    static constexpr std::string_view kFullTypeName =
        "crate_vudo_base::common::crossed_shared_vudo_base::dynamic_library_loading::"
        "plugin_native_system::plugin_manager::PluginManager";

    struct LibraryMap {
        std::shared_mutex lock;
        // Only libraries opened successfully; never removed.
        std::map<PluginLibraryNameWithArch, PluginLibrary> map;
    };
    struct LoadCountMap {
        std::shared_mutex lock;
        // Load attempts so far, per key asked for; never removed or reset.
        std::map<PluginLibraryNameWithArch, std::shared_ptr<std::atomic<std::uint64_t>>> map;
    };

    std::shared_ptr<LibraryMap> m_library_map = std::make_shared<LibraryMap>();
    std::shared_ptr<LoadCountMap> m_load_count_map = std::make_shared<LoadCountMap>();

    // The process's table, made empty on first use.
    static std::shared_ptr<PluginManager> once_cell_plugin_manager();
};

}  // namespace vudo_base
