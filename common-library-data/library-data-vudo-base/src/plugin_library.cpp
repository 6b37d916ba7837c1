#include "vudo_base/plugin_library.hpp"

#include <dlfcn.h>

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "vizuzaror_base/errors/option_result.hpp"
#include "vizuzaror_base/errors/source_path.hpp"
#include "vizuzaror_base/files/file_system.hpp"
#include "vizuzaror_base/logging/log_macros.hpp"
#include "vizuzaror_base/platform_constants.hpp"
#include "vizuzaror_base/registry/global_ref_sync.hpp"
#include "vizuzaror_base/settings/const_value_directory.hpp"
#include "vizuzaror_base/settings/context_env_path.hpp"
#include "vizuzaror_base/values/base_string.hpp"
#include "vizuzaror_base/values/debug_format.hpp"
#include "vudo_base/error_printer_limit.hpp"
#include "vudo_base/hit_library_loading_struct.hpp"
#include "vudo_base/plugin_manager.hpp"

namespace vudo_base {

using vizuzaror_base::BaseString0Method;
using vizuzaror_base::CrateResult;

namespace {

using Counter = std::shared_ptr<std::atomic<std::uint64_t>>;

// The four directories searched for a library file, in order: beside the calling library's
// directory D and in D itself, each first in a directory named after the library.
std::vector<std::string> candidate_directories(const std::string& library_name) {
    const std::string own =
        vizuzaror_base::ConstValueDirectory::get_current_library_or_exec_directory_path();
    const std::string parent = BaseString0Method::s_p_2_drop_name(own);
    return {BaseString0Method::s_p_1_push_path(parent, library_name),
            BaseString0Method::s_p_1_push_path(own, library_name), parent, own};
}

// The first candidate whose file can be read and whose directory joins the recorded path lists.
std::optional<std::string> find_library_path(const std::vector<std::string>& directories,
                                             const std::string& file_name) {
    for (const auto& directory : directories) {
        const std::string path = BaseString0Method::s_p_1_push_path(directory, file_name);
        VIZ_LOG_AT(vizuzaror_base::LogLevel::Debug, PluginLibrary::kTarget, "{}",
                   "check loading: " + path);
        const bool readable = vizuzaror_base::FileSystem::read_path(path).has_value();
        if (readable && vizuzaror_base::ContextSharedElementEnvPath::once_cell_element_arc_default()
                            ->append_to_env_path(directory)
                            .has_value()) {
            VIZ_LOG_AT(vizuzaror_base::LogLevel::Info, PluginLibrary::kTarget, "{}",
                       "lib file exist: " + path);
            return path;
        }
        VIZ_LOG_AT(vizuzaror_base::LogLevel::Debug, PluginLibrary::kTarget, "{}",
                   "lib file not exist: " + path + ", ignored");
    }
    return std::nullopt;
}

std::string open_failure_text() {
    const char* description = dlerror();
    if (!description) return "DlOpenUnknown";
    return vizuzaror_base::DebugStruct("DlOpen", true)
        .field("desc", std::string(description))
        .finish();
}

// Runs under the write lock of the library table.
CrateResult<PluginLibrary> look_up_or_load(PluginManager::LibraryMap& table,
                                           const PluginLibraryNameWithArch& key,
                                           const Counter& counter) {
    if (const auto hit = table.map.find(key); hit != table.map.end()) return hit->second;

    const std::uint64_t earlier = counter->fetch_add(1);
    const std::string max_text = std::to_string(PluginLibrary::kMaxLoadCount);
    const std::string attempt =
        "once_cell_library loading library:\n" + key.debug_text(true) + "\nmax_count: " + max_text;
    if (earlier <= 1)
        VIZ_LOG_AT(vizuzaror_base::LogLevel::Info, PluginLibrary::kTarget, "{}",
                   attempt + ", current count: " + std::to_string(earlier));
    if (earlier > PluginLibrary::kMaxLoadCount)
        return std::unexpected(
            VIZ_ERR("when loading " + key.debug_text(true) + ", reached max count: " + max_text));
    if (earlier >= 1) (void)ErrorPrinterLimit::log_error_limited(attempt);

    std::optional<PluginLibrary> opened;
    {
        auto timing = HitLibraryLoadingStruct::update_start_time_with_name(key);
        if (!timing) return std::unexpected(std::move(timing).error());

        const std::string file_name =
            "lib" + key.to_library_file_name() + std::string(vizuzaror_base::kSharedLibrarySuffix);
        const auto directories = candidate_directories(key.m_library_name);
        const auto path = find_library_path(directories, file_name);
        if (!path)
            return std::unexpected(
                VIZ_ERR("library path not found: " + key.debug_text(true) +
                        ", set: " + vizuzaror_base::debug_text(directories, true))
                    .str_back(vizuzaror_base::option_empty_text(
                        vizuzaror_base::TraitSourcePath<
                            std::optional<std::string>>::struct_name())));

        dlerror();
        void* handle = dlopen(path->c_str(), vizuzaror_base::kDlopenMode);
        if (!handle) return std::unexpected(VIZ_ERR(open_failure_text() + ", " + *path + "\n"));
        opened = PluginLibrary{key, std::make_shared<std::atomic<bool>>(false),
                               std::make_shared<std::mutex>(),
                               std::make_shared<PluginLibraryHandle>(handle)};
    }

    vizuzaror_base::BaseLogBuilder::check_log_init();
    if (vizuzaror_base::log_level_passes(vizuzaror_base::LogLevel::Info,
                                         vizuzaror_base::LogFacade::max_level())) {
        auto records = HitLibraryLoadingStruct::debug_struct();
        if (!records) return std::unexpected(std::move(records).error());
        VIZ_LOG_AT(vizuzaror_base::LogLevel::Info, PluginLibrary::kTarget, "{}",
                   "new_plugin_library_loaded:\n" + vizuzaror_base::debug_text(*records, true));
    }
    table.map.emplace(key, *opened);
    return *opened;
}

// The earlier loader's table: full path to the library that opened there.
struct ExecutableDirectoryTable {
    std::mutex lock;
    std::map<std::string, PluginLibrary> map;
};

ExecutableDirectoryTable& executable_directory_table() {
    // Never destroyed: proxies may run while the process ends.
    static auto* const table = new ExecutableDirectoryTable();
    return *table;
}

// The running executable's directory, "." when its path cannot be obtained.
std::string executable_directory() {
    std::string exec = vizuzaror_base::ConstValueDirectory::get_current_exec_path();
    if (exec.empty()) exec = "./tmp.exec";
    return BaseString0Method::s_p_2_drop_name(exec);
}

}  // namespace

PluginLibraryHandle::~PluginLibraryHandle() {
    if (handle_) dlclose(handle_);
}

std::shared_ptr<PluginManager> PluginManager::once_cell_plugin_manager() {
    return vizuzaror_base::GlobalRefSync::get_ref_sync_or_init<PluginManager>(
        [] { return PluginManager{}; });
}

CrateResult<PluginLibrary> PluginLibrary::once_cell_library_with_arch(std::string_view name,
                                                                      std::string_view arch) {
    const auto key = PluginLibraryNameWithArch::from_name_and_arch(name, arch);
    const auto manager = PluginManager::once_cell_plugin_manager();
    Counter counter;
    {
        std::unique_lock lock(manager->m_load_count_map->lock);
        auto& slot = manager->m_load_count_map->map[key];
        if (!slot) slot = std::make_shared<std::atomic<std::uint64_t>>(0);
        counter = slot;
    }
    // Held across the whole search and open: one library is loaded at a time in the process,
    // and none twice.
    std::unique_lock lock(manager->m_library_map->lock);
    return look_up_or_load(*manager->m_library_map, key, counter);
}

CrateResult<PluginLibrary> PluginLibrary::once_cell_library_with_arch(
    std::string_view name, std::string_view arch, const ExecutableDirectoryLoadPolicy& policy) {
    const auto key = PluginLibraryNameWithArch::from_name_and_arch(name, arch);
    const std::string path = BaseString0Method::s_p_1_push_path(
        executable_directory(),
        "lib" + key.to_library_file_name() + std::string(vizuzaror_base::kSharedLibrarySuffix));
    ExecutableDirectoryTable& table = executable_directory_table();
    std::lock_guard lock(table.lock);
    if (const auto hit = table.map.find(path); hit != table.map.end()) return hit->second;
    policy.m_loading_path_report("once_cell_library loading path: " + path);
    dlerror();
    void* handle = dlopen(path.c_str(), vizuzaror_base::kDlopenMode);
    if (!handle) return std::unexpected(VIZ_ERR(open_failure_text() + ", " + path));
    PluginLibrary opened{key, std::make_shared<std::atomic<bool>>(false),
                         std::make_shared<std::mutex>(),
                         std::make_shared<PluginLibraryHandle>(handle)};
    table.map.emplace(path, opened);
    return opened;
}

}  // namespace vudo_base
