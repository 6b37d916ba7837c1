#pragma once
// The contents of the two kinds of report event, written as pretty JSON (four spaces a level)
// with their keys in this order: a log report's and a dump report's.

#include <optional>
#include <string>

#include "proto_google_orrin/business/information/system_proto_info.msg.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"
#include "vudo_crash_collection/crash_passer.hpp"

namespace fault_report {

using SystemProtoInfo =
    ::vudo_google_proto::business::information::system_proto_info::SystemProtoInfo;

struct SentryLogGenerator {
    std::string m_log_directory_path;
    std::string m_log_directory_name;
    std::string m_zip_file_path;
    std::string m_random_id;
    // null when the system information could not be had.
    std::optional<SystemProtoInfo> m_info_system;
    vudo_crash_collection::NativeBuildTargetInfo m_build_info;

    vizuzaror_base::CrateResult<std::string> pretty_string() const;
};

struct SentryCrashGenerator {
    std::string m_dump_file_path;
    std::string m_dump_file_spread_path;
    std::string m_zip_file_path;
    std::string m_random_id;
    std::optional<SystemProtoInfo> m_info_system;
    vudo_crash_collection::NativeBuildTargetInfo m_build_info;

    vizuzaror_base::CrateResult<std::string> pretty_string() const;
};

}  // namespace fault_report
