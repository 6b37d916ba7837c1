#include "vudo_crash_collection/crash_passer.hpp"

#include "crab_base/compiled_info.hpp"
#include "crash_passer_json.hpp"
#include "vizuzaror_base/errors/option_result.hpp"
#include "vizuzaror_base/platform_constants.hpp"
#include "vizuzaror_base/texts/json_text.hpp"
#include "vizuzaror_base/texts/url_safe_hex.hpp"
#include "vizuzaror_base/values/base_string.hpp"
#include "vudo_crash_collection/crash_log.hpp"

namespace vudo_crash_collection {

using vizuzaror_base::BaseString0Method;
using vizuzaror_base::CrateError;
using vizuzaror_base::CrateResult;

std::string_view dsn_name(CrashReportDsnInfoEnum kind) {
    return kind == CrashReportDsnInfoEnum::TomlConfiguredDsn ? "TomlConfiguredDsn"
                                                             : "BuiltInDefaultDsn";
}

std::vector<CrashReportDsnInfoEnum> default_dsn_enum_vector() {
    return {CrashReportDsnInfoEnum::BuiltInDefaultDsn, CrashReportDsnInfoEnum::TomlConfiguredDsn};
}

NativeBuildTargetInfo NativeBuildTargetInfo::from_compiled_build_info() {
    return {crab_base::CompiledInfo::make_default().m_compiled_time_stamp,
            std::string(vizuzaror_base::kTargetTriple)};
}

VersionMap CrashVersionInfo::combined() const {
    VersionMap out;
    for (const VersionMap* map : {&m_extra_version_info, &m_extra_proto_version_info,
                                  &m_extra_console_sentry_key_value_info})
        for (const auto& [key, value] : *map) out.insert_or_assign(key, value);
    return out;
}

CrashPasserExtraInfo CrashPasserExtraInfo::from_dsn(CrashReportDsnInfoEnum kind,
                                                    const CrashVersionInfo& versions,
                                                    const NativeBuildTargetInfo& build) {
    return {build, kind, versions.combined()};
}

CrateResult<std::string> PasserExtraInfoElementCrashContent::pick_dump_file_disk_path() const {
    if (m_crash_file_disk_path) return *m_crash_file_disk_path;
    return std::unexpected(CrateError::from_str(VIZ_POS()).str_back(
        vizuzaror_base::option_empty_text("Option<String>")));
}

PasserExtraInfoEnum PasserExtraInfoEnum::from_crash_info(std::string dump_file_path,
                                                         ExternCrashStructMacos crash_context) {
    auto content = std::make_shared<PasserExtraInfoElementCrashContent>();
    content->m_crash_context.swap_object(
        std::make_shared<const ExternCrashStructMacos>(crash_context));
    content->m_crash_file_disk_path = std::move(dump_file_path);
    return {std::shared_ptr<const PasserExtraInfoElementCrashContent>(std::move(content))};
}

PasserExtraInfoEnum PasserExtraInfoEnum::from_log_directory_path(std::string path) {
    return {std::make_shared<const PasserExtraInfoElementLogDirectoryPath>(
        PasserExtraInfoElementLogDirectoryPath{std::move(path)})};
}

const PasserExtraInfoElementCrashContent* PasserExtraInfoEnum::crash_content() const {
    const auto* p =
        std::get_if<std::shared_ptr<const PasserExtraInfoElementCrashContent>>(&element);
    return p ? p->get() : nullptr;
}

const PasserExtraInfoElementLogDirectoryPath* PasserExtraInfoEnum::log_directory() const {
    const auto* p =
        std::get_if<std::shared_ptr<const PasserExtraInfoElementLogDirectoryPath>>(&element);
    return p ? p->get() : nullptr;
}

CrateResult<std::pair<std::string, std::string>>
PasserExtraInfoEnum::pick_directory_disk_zip_name_path() const {
    if (const auto* dir = log_directory())
        return std::pair{
            dir->m_target_log_directory_path,
            "report-log-" + BaseString0Method::s_p_2_last_name(dir->m_target_log_directory_path)};
    auto file = crash_content()->pick_dump_file_disk_path();
    if (!file) return std::unexpected(file.error());
    return std::pair{BaseString0Method::s_p_2_drop_name(*file),
                     "report-dmp-" + BaseString0Method::s_p_2_last_name(*file)};
}

CrashPasserWrapper CrashPasserWrapper::default_record(std::string log_directory,
                                                      const CrashVersionInfo& versions,
                                                      const NativeBuildTargetInfo& build) {
    return {
        PasserExtraInfoEnum::from_log_directory_path(std::move(log_directory)),
        CrashPasserExtraInfo::from_dsn(CrashReportDsnInfoEnum::BuiltInDefaultDsn, versions, build)};
}

ContextSharedElementCrashPasserStruct ContextSharedElementCrashPasserStruct::default_setting(
    std::string log_directory, const CrashVersionInfo& versions,
    const NativeBuildTargetInfo& build) {
    return from_record(
        CrashPasserWrapper::default_record(std::move(log_directory), versions, build));
}

ContextSharedElementCrashPasserStruct ContextSharedElementCrashPasserStruct::from_record(
    CrashPasserWrapper record) {
    ContextSharedElementCrashPasserStruct setting;
    setting.m_sentry_context_file_path_wrapper.swap_object(
        std::make_shared<const CrashPasserWrapper>(std::move(record)));
    return setting;
}

CrateResult<std::string> ContextSharedElementCrashPasserStruct::pretty_string() const {
    auto json = detail::setting_to_json(*this);
    if (!json) return std::unexpected(json.error());
    return detail::pretty_text(*json);
}

nlohmann::ordered_json ContextSharedElementCrashPasserStruct::to_json() const {
    auto json = detail::setting_to_json(*this);
    if (!json) throw vizuzaror_base::JsonMappingFailure(std::move(json.error()));
    return *std::move(json);
}

CrateResult<ContextSharedElementCrashPasserStruct> ContextSharedElementCrashPasserStruct::from_json(
    const nlohmann::ordered_json& json) {
    return detail::setting_from_json(json);
}

CrateResult<std::string> ContextSharedElementCrashPasserStruct::to_custom_argument_value_string()
    const {
    auto text = pretty_string();
    if (!text)
        return std::unexpected(VIZ_ERR("to_compress_string error: " + text.error().detailed()));
    return vizuzaror_base::StringByteShip::from_byte_to_string_url_safe(*text);
}

CrateResult<ContextSharedElementCrashPasserStruct>
ContextSharedElementCrashPasserStruct::from_custom_argument_value_string(std::string_view value) {
    auto bytes = vizuzaror_base::StringByteShip::from_string_url_safe_to_byte(value);
    if (!bytes) return std::unexpected(bytes.error());
    auto setting = detail::setting_from_text(std::string(bytes->begin(), bytes->end()));
    if (!setting)
        return std::unexpected(VIZ_ERR("deserialize " + std::string(kFullTypeName) + ", error: " +
                                       setting.error().elements().front()->debug_text(true)));
    return setting;
}

std::string ContextSharedElementCrashPasserStruct::to_console_argument_value() const {
    auto value = to_custom_argument_value_string();
    if (value) return *value;
    crash_log(CrashLogLevel::kError, value.error().detailed());
    return {};
}

std::optional<ContextSharedElementCrashPasserStruct>
ContextSharedElementCrashPasserStruct::from_argument_value_string(std::string_view value) {
    auto setting = from_custom_argument_value_string(value);
    if (setting) return std::move(*setting);
    crash_log(CrashLogLevel::kError, setting.error().detailed());
    return std::nullopt;
}

CrateResult<std::string> ContextSharedElementCrashPasserStruct::debug_text() const {
    auto text = pretty_string();
    if (!text) return std::unexpected(text.error());
    return vizuzaror_base::BaseString0Method::s_p_0_last_type(kFullTypeName) + "\n" + *text;
}

}  // namespace vudo_crash_collection
