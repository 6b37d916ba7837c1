#pragma once
// The crash context record of a crashed process, and saving its minidump (or, when the dump
// fails, a text file that says why) into a log directory.
//
// On Linux the members hold: `task` the process id, `thread` the crashed thread's id,
// `handler_thread` the id of the crash handler's thread, and `exception` the signal (see
// minidump_format.hpp for how they reach the dump).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vizuzaror_base/errors/crate_error.hpp"

namespace vudo_crash_collection {

struct ExceptionInfo {
    std::uint32_t kind = 0;                // the signal number
    std::uint64_t code = 0;                // the signal's si_code, as its 32-bit pattern
    std::optional<std::uint64_t> subcode;  // the fault address, for signals the kernel raised
    friend bool operator==(const ExceptionInfo&, const ExceptionInfo&) = default;
};

struct ExternCrashStructMacos {
    static constexpr std::string_view kFullTypeName =
        "crate_vudo_component_crash_collection::common::crossed_shared_crash_collection::"
        "extern_crash_struct::ExternCrashStructMacos";

    std::optional<ExceptionInfo> exception;
    std::uint32_t task = 0;
    std::uint32_t thread = 0;
    std::uint32_t handler_thread = 0;
    // Set when the record was read from a hand-off record, in another process; never written.
    bool m_other_process = false;

    friend bool operator==(const ExternCrashStructMacos&, const ExternCrashStructMacos&) = default;

    // The alternate debug form of the crash context ("CrashContext {" ...), for logs.
    std::string crash_thread_id() const;
    // Writes the dump of the record's process to the file; the bytes written.
    vizuzaror_base::CrateResult<std::vector<std::uint8_t>> save_dump_to_disk_with_file_path(
        std::string_view path) const;
    // Names the file "crash-<prefix>-<stamp>.dmp" in the log directory and writes the dump;
    // when that fails, writes "crash-<prefix>-dump-failed-<stamp>.txt" with the reason.
    // Logs what it did; returns the path of the file written and its bytes.
    vizuzaror_base::CrateResult<std::pair<std::string, std::vector<std::uint8_t>>>
    save_dump_to_disk(std::string_view log_directory) const;
};

struct TraitCrashContextStorage {
    // "other" or "this", "-" and the current process id.
    static std::string file_external_prefix(bool other_process);
};

}  // namespace vudo_crash_collection
