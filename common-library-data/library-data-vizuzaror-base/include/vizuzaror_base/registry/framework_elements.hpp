#pragma once
// The registry elements of the logging and record-store layers of this library:
// one of each per process, shared by every library once the host has handed over its registry.
// Each accessor only supplies the maker of the element's first value.

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <shared_mutex>
#include <string>
#include <string_view>

namespace vizuzaror_base {

// Running number of the log records that reach the logger of any library; starts at 0.
struct GlobalLoggerIdent {
    static constexpr std::string_view kFullTypeName =
        "crate_vizuzaror_base::common::crossed_shared_vizuzaror_base::crossed_log_system::base_log:"
        ":"
        "GlobalLoggerIdent";
    std::atomic<std::uint64_t> m_global_ident{0};
    static std::shared_ptr<GlobalLoggerIdent> once_cell_global_logger_ident();
};

// Running number of the log records that pass the logger's source filter; starts at 0.
struct GlobalVisibleLoggerIdent {
    static constexpr std::string_view kFullTypeName =
        "crate_vizuzaror_base::common::crossed_shared_vizuzaror_base::crossed_log_system::base_log:"
        ":"
        "GlobalVisibleLoggerIdent";
    std::atomic<std::uint64_t> m_global_visible_ident{0};
    static std::shared_ptr<GlobalVisibleLoggerIdent> once_cell_global_visible_logger_ident();
};

// The record store's last-save table: storage path to the Unix second of its last save.
struct GlobalFileSaveTime {
    std::shared_mutex lock;
    std::map<std::string, std::uint64_t> seconds;
};

struct GlobalFileSaver {
    static constexpr std::string_view kFullTypeName =
        "crate_vizuzaror_base::common::crossed_shared_vizuzaror_base::crossed_system_storage::"
        "trait_basic_storage::GlobalFileSaver";
    std::shared_ptr<GlobalFileSaveTime> m_file_save_time;
    // The process's last-save table, empty when first made.
    static std::shared_ptr<GlobalFileSaveTime> once_ref_cell_global_file_save_time_sec();
};

}  // namespace vizuzaror_base
