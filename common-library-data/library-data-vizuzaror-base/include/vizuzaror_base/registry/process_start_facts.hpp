#pragma once
// Facts of the running process that every library would otherwise find again on its own: the
// argument list, the executable's resolved path and the directories already made with their
// resolved paths. One per process, shared by every library once the host has handed over its
// registry; a library that runs alone keeps its own, found on its first use.

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "vizuzaror_base/errors/crate_error.hpp"

namespace vizuzaror_base {

struct ProcessStartFacts {
    static constexpr std::string_view kFullTypeName =
        "crate_vizuzaror_base::common::crossed_shared_vizuzaror_base::crossed_system_env::"
        "ProcessStartFacts";
    // The program's arguments as /proc/self/cmdline gives them.
    std::vector<std::string> m_arguments;
    // The resolved path of /proc/self/exe, or why it is missing.
    CrateResult<std::string> m_exec_path;
    std::mutex m_lock;
    // Normalised path of a directory made in this process to its resolved path; under m_lock.
    std::unordered_map<std::string, std::string> m_made_directories;

    // The process's facts, found on the first call of the process.
    static ProcessStartFacts& once_cell_process_start_facts();

    // The resolved path of a directory made before under `path` when it still is a directory.
    std::optional<std::string> made_directory(const std::string& path);
    void remember_made_directory(const std::string& path, const std::string& resolved);
};

}  // namespace vizuzaror_base
