#pragma once
// The single-instance record of one keep_single call: the category, the recording process, the
// path of the record's own file and that process's crash hand-off record, kept as one JSON file
// per call below the work root's "cached-data/process-single/<category>". A later call of another
// process for the category lists the records, ends the processes they name, hands a sampled few
// of their log directories to the report plug-in, removes the records and records itself.
//
// Record files are read as untrusted: the file a listing found is the one handled and removed,
// whatever path it stores; a symbolic link found is removed as itself; a hand-over reaches the
// report plug-in only for a directory inside this work root's log directory; a process is
// signalled only while it runs this program and started no later than its record's stamp.

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "sole_launch/hand_over_chance.hpp"
#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"
#include "vudo_crash_collection/crash_passer.hpp"

namespace sole_launch {

struct SingleInstanceRecordFile;

struct SingleInstanceProcessIdentManager {
    static constexpr std::string_view kFullTypeName =
        "crate_plugin_sole_launch::single_instance_process_ident_manager::"
        "SingleInstanceProcessIdentManager";

    std::string m_process_category;
    std::uint32_t m_single_process_ident = 0;
    std::string m_file_disk_path;
    vudo_crash_collection::ContextSharedElementCrashPasserStruct m_wrapper_info;

    // The record of the calling process for the category; its category directory is created
    // now, its file is written by save_current_to_file. Each call names a new file.
    static SingleInstanceProcessIdentManager current(std::string_view category);

    // The records of the category that other processes left, newest first by the file name each
    // stores, at most four. Files that cannot be read as records, and symbolic links, are logged
    // and removed; records of other categories and of this process stay untouched.
    static std::vector<SingleInstanceRecordFile> disk_directory_process_list_exclude_self(
        const SingleInstanceProcessIdentManager& current);

    // Writes the record's JSON text to its file, replacing an earlier content.
    static vizuzaror_base::CrateResult<void> save_current_to_file(
        const SingleInstanceProcessIdentManager& record);

    // keep_single's flow for the category: the earlier processes are ended and their records
    // handed over (when drawn) and removed one after the other, then this process is recorded.
    // Only the saving decides the result.
    static vizuzaror_base::Task<vizuzaror_base::CrateResult<void>> kill_previous_updating_current(
        std::string category, HandOverChance chance);

    // The JSON object in key order; an empty hand-off slot throws JsonMappingFailure.
    nlohmann::ordered_json to_json() const;
    // Keys in any order, others ignored; a missing key, a wrong type or an identifier beyond
    // 32 bits is an error.
    static vizuzaror_base::CrateResult<SingleInstanceProcessIdentManager> from_json(
        const nlohmann::ordered_json& json);
    // SingleInstanceProcessIdentManager { m_process_category: "...", ... }.
    std::string debug_text(bool pretty) const;
};

// A record as a listing found it: the file it was read from is the one to handle.
struct SingleInstanceRecordFile {
    SingleInstanceProcessIdentManager m_record;
    std::string m_found_path;

    // SingleInstanceRecordFile { m_record: ..., m_found_path: "..." }.
    std::string debug_text(bool pretty) const;
};

}  // namespace sole_launch
