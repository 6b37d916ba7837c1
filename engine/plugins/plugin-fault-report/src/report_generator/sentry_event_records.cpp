#include "report_generator/sentry_event_records.hpp"

#include <nlohmann/json.hpp>

#include "vizuzaror_base/texts/json_text.hpp"

namespace fault_report {

namespace {

nlohmann::ordered_json info_system_json(const std::optional<SystemProtoInfo>& info) {
    return info ? nlohmann::ordered_json(info->to_json()) : nlohmann::ordered_json(nullptr);
}

nlohmann::ordered_json build_info_json(const vudo_crash_collection::NativeBuildTargetInfo& build) {
    nlohmann::ordered_json json;
    json["compiled_time_stamp_from_binary"] = build.compiled_time_stamp_from_binary;
    json["compiled_target_string"] = build.compiled_target_string;
    return json;
}

}  // namespace

vizuzaror_base::CrateResult<std::string> SentryLogGenerator::pretty_string() const {
    nlohmann::ordered_json json;
    json["m_log_directory_path"] = m_log_directory_path;
    json["m_log_directory_name"] = m_log_directory_name;
    json["m_zip_file_path"] = m_zip_file_path;
    json["m_random_id"] = m_random_id;
    json["m_info_system"] = info_system_json(m_info_system);
    json["m_build_info"] = build_info_json(m_build_info);
    return vizuzaror_base::pretty_string(json);
}

vizuzaror_base::CrateResult<std::string> SentryCrashGenerator::pretty_string() const {
    nlohmann::ordered_json json;
    json["m_dump_file_path"] = m_dump_file_path;
    json["m_dump_file_spread_path"] = m_dump_file_spread_path;
    json["m_zip_file_path"] = m_zip_file_path;
    json["m_random_id"] = m_random_id;
    json["m_info_system"] = info_system_json(m_info_system);
    json["m_build_info"] = build_info_json(m_build_info);
    return vizuzaror_base::pretty_string(json);
}

}  // namespace fault_report
