#include "crash_passer_json.hpp"

#include <limits>
#include <set>
#include <vector>

namespace vudo_crash_collection::detail {

namespace {

using vizuzaror_base::CrateError;
using vizuzaror_base::CrateResult;

Json context_to_json(const ExternCrashStructMacos& record) {
    Json j = Json::object();
    j["task"] = record.task;
    j["thread"] = record.thread;
    j["handler_thread"] = record.handler_thread;
    if (record.exception) {
        Json e = Json::object();
        e["kind"] = record.exception->kind;
        e["code"] = record.exception->code;
        e["sub_code"] =
            record.exception->subcode ? Json(*record.exception->subcode) : Json(nullptr);
        j["exception"] = std::move(e);
    } else {
        j["exception"] = nullptr;
    }
    return j;
}

Json extra_to_json(const CrashPasserExtraInfo& extra) {
    Json build = Json::object();
    build["compiled_time_stamp_from_binary"] =
        extra.m_naive_build_info.compiled_time_stamp_from_binary;
    build["compiled_target_string"] = extra.m_naive_build_info.compiled_target_string;
    Json versions = Json::object();
    for (const auto& [key, value] : extra.m_extra_combined_version_info) versions[key] = value;
    Json j = Json::object();
    j["m_naive_build_info"] = std::move(build);
    j["m_default_dsn"] = std::string(dsn_name(extra.m_default_dsn));
    j["m_extra_combined_version_info"] = std::move(versions);
    return j;
}

// A member or array element that does not fit the record; `path` names where.
struct ShapeError {
    std::string message;
    std::string path;
};

class Reader {
  public:
    // The value of a member of a record read from an object (by name) or from an array (by
    // position); nullptr for an absent member that may be absent.
    const Json* field(const Json& j, const std::string& path, std::string_view record,
                      std::size_t index, std::size_t count, std::string_view name, bool optional) {
        if (j.is_object()) {
            auto it = j.find(std::string(name));
            if (it == j.end()) {
                if (optional) return nullptr;
                throw ShapeError{"missing field `" + std::string(name) + "`", path};
            }
            return &*it;
        }
        if (j.is_array()) {
            if (j.size() != count)
                throw ShapeError{"invalid length " + std::to_string(j.size()) +
                                     ", expected struct " + std::string(record) + " with " +
                                     std::to_string(count) + " elements",
                                 path};
            return &j[index];
        }
        throw ShapeError{"invalid type: " + std::string(j.type_name()) + ", expected struct " +
                             std::string(record),
                         path};
    }

    static std::string child(const std::string& path, std::string_view name) {
        return path + "/" + std::string(name);
    }

    template <class T>
    T unsigned_number(const Json* j, const std::string& path) {
        if (!j->is_number_integer() || j->is_number_float())
            throw ShapeError{
                "invalid type: " + std::string(j->type_name()) + ", expected " + type_of<T>(),
                path};
        if (j->is_number_unsigned()) {
            const auto v = j->get<std::uint64_t>();
            if (v <= std::numeric_limits<T>::max()) return static_cast<T>(v);
        }
        throw ShapeError{"invalid value: " + j->dump() + ", expected " + type_of<T>(), path};
    }

    std::string text(const Json* j, const std::string& path) {
        if (!j->is_string())
            throw ShapeError{"invalid type: " + std::string(j->type_name()) + ", expected a string",
                             path};
        return j->get<std::string>();
    }

    ExternCrashStructMacos context(const Json& j, const std::string& path) {
        ExternCrashStructMacos r;
        constexpr std::string_view kRecord = "InnerContextMac";
        r.task = unsigned_number<std::uint32_t>(field(j, path, kRecord, 0, 4, "task", false),
                                                child(path, "task"));
        r.thread = unsigned_number<std::uint32_t>(field(j, path, kRecord, 1, 4, "thread", false),
                                                  child(path, "thread"));
        r.handler_thread = unsigned_number<std::uint32_t>(
            field(j, path, kRecord, 2, 4, "handler_thread", false), child(path, "handler_thread"));
        const Json* e = field(j, path, kRecord, 3, 4, "exception", true);
        if (e && !e->is_null()) {
            const std::string ep = child(path, "exception");
            constexpr std::string_view kException = "InnerExceptionInfoMac";
            ExceptionInfo info;
            info.kind = unsigned_number<std::uint32_t>(
                field(*e, ep, kException, 0, 3, "kind", false), child(ep, "kind"));
            info.code = unsigned_number<std::uint64_t>(
                field(*e, ep, kException, 1, 3, "code", false), child(ep, "code"));
            const Json* sub = field(*e, ep, kException, 2, 3, "sub_code", true);
            if (sub && !sub->is_null())
                info.subcode = unsigned_number<std::uint64_t>(sub, child(ep, "sub_code"));
            r.exception = info;
        }
        r.m_other_process = true;
        return r;
    }

    PasserExtraInfoEnum info(const Json& j, const std::string& path) {
        if (!j.is_object() || j.size() != 1)
            throw ShapeError{"invalid type: expected an object with one member naming the variant",
                             path};
        const std::string name = j.begin().key();
        const Json& element = j.begin().value();
        const std::string ep = child(path, name);
        if (name == "CrashContext") {
            constexpr std::string_view kRecord = "PasserExtraInfoElementCrashContent";
            auto content = std::make_shared<PasserExtraInfoElementCrashContent>();
            content->m_crash_context.swap_object(std::make_shared<const ExternCrashStructMacos>(
                context(*field(element, ep, kRecord, 0, 2, "m_crash_context", false),
                        child(ep, "m_crash_context"))));
            const Json* file = field(element, ep, kRecord, 1, 2, "m_crash_file_disk_path", true);
            if (file && !file->is_null())
                content->m_crash_file_disk_path = text(file, child(ep, "m_crash_file_disk_path"));
            return PasserExtraInfoEnum{
                std::shared_ptr<const PasserExtraInfoElementCrashContent>(std::move(content))};
        }
        if (name == "LogDirectoryPath") {
            constexpr std::string_view kRecord = "PasserExtraInfoElementLogDirectoryPath";
            return PasserExtraInfoEnum::from_log_directory_path(
                text(field(element, ep, kRecord, 0, 1, "m_target_log_directory_path", false),
                     child(ep, "m_target_log_directory_path")));
        }
        throw ShapeError{
            "unknown variant `" + name + "`, expected `CrashContext` or `LogDirectoryPath`", path};
    }

    CrashPasserExtraInfo extra(const Json& j, const std::string& path) {
        constexpr std::string_view kRecord = "CrashPasserExtraInfo";
        CrashPasserExtraInfo r;
        const std::string bp = child(path, "m_naive_build_info");
        const Json& build = *field(j, path, kRecord, 0, 3, "m_naive_build_info", false);
        constexpr std::string_view kBuild = "NativeBuildTargetInfo";
        r.m_naive_build_info.compiled_time_stamp_from_binary =
            text(field(build, bp, kBuild, 0, 2, "compiled_time_stamp_from_binary", false),
                 child(bp, "compiled_time_stamp_from_binary"));
        r.m_naive_build_info.compiled_target_string =
            text(field(build, bp, kBuild, 1, 2, "compiled_target_string", false),
                 child(bp, "compiled_target_string"));
        const std::string dp = child(path, "m_default_dsn");
        const std::string dsn = text(field(j, path, kRecord, 1, 3, "m_default_dsn", false), dp);
        if (dsn == dsn_name(CrashReportDsnInfoEnum::BuiltInDefaultDsn))
            r.m_default_dsn = CrashReportDsnInfoEnum::BuiltInDefaultDsn;
        else if (dsn == dsn_name(CrashReportDsnInfoEnum::TomlConfiguredDsn))
            r.m_default_dsn = CrashReportDsnInfoEnum::TomlConfiguredDsn;
        else
            throw ShapeError{"unknown variant `" + dsn +
                                 "`, expected `BuiltInDefaultDsn` or `TomlConfiguredDsn`",
                             dp};
        const std::string vp = child(path, "m_extra_combined_version_info");
        const Json& versions =
            *field(j, path, kRecord, 2, 3, "m_extra_combined_version_info", false);
        if (!versions.is_object())
            throw ShapeError{
                "invalid type: " + std::string(versions.type_name()) + ", expected a map", vp};
        for (const auto& [key, value] : versions.items())
            r.m_extra_combined_version_info[key] = text(&value, child(vp, key));
        return r;
    }

    ContextSharedElementCrashPasserStruct setting(const Json& j) {
        const std::string top = "";
        const std::string wp = child(top, "m_sentry_context_file_path_wrapper");
        const Json& wrapper = *field(j, top, "ContextSharedElementCrashPasserStruct", 0, 1,
                                     "m_sentry_context_file_path_wrapper", false);
        constexpr std::string_view kRecord = "CrashPasserWrapper";
        CrashPasserWrapper record{
            info(*field(wrapper, wp, kRecord, 0, 2, "m_sentry_context_info", false),
                 child(wp, "m_sentry_context_info")),
            extra(*field(wrapper, wp, kRecord, 1, 2, "m_source_extra_info", false),
                  child(wp, "m_source_extra_info"))};
        return ContextSharedElementCrashPasserStruct::from_record(std::move(record));
    }

  private:
    template <class T>
    static std::string type_of() {
        return sizeof(T) == 4 ? "u32" : "u64";
    }
};

}  // namespace

CrateResult<Json> setting_to_json(const ContextSharedElementCrashPasserStruct& setting) {
    auto record = setting.m_sentry_context_file_path_wrapper.object();
    if (!record) return std::unexpected(record.error());
    const CrashPasserWrapper& wrapper = **record;
    Json info = Json::object();
    if (const auto* crash = wrapper.m_sentry_context_info.crash_content()) {
        auto context = crash->m_crash_context.object();
        if (!context) return std::unexpected(context.error());
        Json element = Json::object();
        element["m_crash_context"] = context_to_json(**context);
        element["m_crash_file_disk_path"] =
            crash->m_crash_file_disk_path ? Json(*crash->m_crash_file_disk_path) : Json(nullptr);
        info["CrashContext"] = std::move(element);
    } else {
        Json element = Json::object();
        element["m_target_log_directory_path"] =
            wrapper.m_sentry_context_info.log_directory()->m_target_log_directory_path;
        info["LogDirectoryPath"] = std::move(element);
    }
    Json inner = Json::object();
    inner["m_sentry_context_info"] = std::move(info);
    inner["m_source_extra_info"] = extra_to_json(wrapper.m_source_extra_info);
    Json top = Json::object();
    top["m_sentry_context_file_path_wrapper"] = std::move(inner);
    return top;
}

CrateResult<std::string> pretty_text(const Json& value) {
    try {
        return value.dump(4);
    } catch (const Json::exception& e) {
        return std::unexpected(CrateError::from_str(e.what()));
    }
}

CrateResult<ContextSharedElementCrashPasserStruct> setting_from_text(std::string_view text) {
    // Every object's member names, to refuse a member given twice.
    std::vector<std::set<std::string>> names;
    std::string duplicate;
    const Json::parser_callback_t check = [&](int, Json::parse_event_t event, Json& parsed) {
        if (event == Json::parse_event_t::object_start) names.emplace_back();
        if (event == Json::parse_event_t::object_end && !names.empty()) names.pop_back();
        if (event == Json::parse_event_t::key && !names.empty() && duplicate.empty() &&
            !names.back().insert(parsed.get<std::string>()).second)
            duplicate = parsed.get<std::string>();
        return true;
    };
    Json j;
    try {
        j = Json::parse(text.begin(), text.end(), check);
    } catch (const Json::exception& e) {
        return std::unexpected(CrateError::from_str(std::string("Error(\"") + e.what() + "\")"));
    }
    if (!duplicate.empty())
        return std::unexpected(
            CrateError::from_str("Error(\"duplicate field `" + duplicate + "`\")"));
    return setting_from_json(j);
}

CrateResult<ContextSharedElementCrashPasserStruct> setting_from_json(const Json& json) {
    try {
        return Reader().setting(json);
    } catch (const ShapeError& e) {
        return std::unexpected(CrateError::from_str("Error(\"" + e.message + "\", path: \"" +
                                                    (e.path.empty() ? "/" : e.path) + "\")"));
    }
}

}  // namespace vudo_crash_collection::detail
