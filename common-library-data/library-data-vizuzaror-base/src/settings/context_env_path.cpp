#include "vizuzaror_base/settings/context_env_path.hpp"

#include <algorithm>

#include "vizuzaror_base/files/platform_env.hpp"
#include "vizuzaror_base/texts/message_text.hpp"
#include "vizuzaror_base/values/base_string.hpp"
#include "vizuzaror_base/values/console_writer.hpp"
#include "vizuzaror_base/values/debug_format.hpp"

namespace vizuzaror_base {

namespace {

std::vector<std::string> split_colon(std::string_view value) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (std::size_t at = 0; at <= value.size(); ++at) {
        if (at != value.size() && value[at] != ':') continue;
        pieces.emplace_back(value.substr(start, at - start));
        start = at + 1;
    }
    return pieces;
}

void drop_neighbour_repeats(std::vector<std::string>& list) {
    list.erase(std::unique(list.begin(), list.end()), list.end());
}

// The variable's value: added entries, then found entries, normalised, each entry once.
std::string variable_value(const EnvPath& record) {
    std::vector<std::string> entries;
    const auto add = [&](const std::string& entry) {
        std::string normal = BaseString0Method::s_p_1_std_path(entry);
        if (std::find(entries.begin(), entries.end(), normal) == entries.end())
            entries.push_back(std::move(normal));
    };
    for (const auto& e : record.m_append) add(e);
    for (const auto& e : record.m_source) add(e);
    std::string value;
    for (std::size_t i = 0; i < entries.size(); ++i) value += (i ? ":" : "") + entries[i];
    return value;
}

CrateResult<std::vector<std::string>> string_list(const nlohmann::ordered_json& json,
                                                  std::string_view member) {
    if (!json.is_array())
        return std::unexpected(VIZ_ERR(std::string(member) + " is not an array of strings"));
    std::vector<std::string> out;
    for (const auto& item : json) {
        if (!item.is_string())
            return std::unexpected(VIZ_ERR(std::string(member) + " is not an array of strings"));
        out.push_back(item.get<std::string>());
    }
    return out;
}

}  // namespace

nlohmann::ordered_json EnvPath::to_json() const {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["m_env_key"] = m_env_key;
    json["m_source"] = m_source;
    json["m_append"] = m_append;
    return json;
}

CrateResult<EnvPath> EnvPath::from_json(const nlohmann::ordered_json& json) {
    const nlohmann::ordered_json *key = nullptr, *source = nullptr, *append = nullptr;
    if (json.is_array() && json.size() == 3) {
        key = &json[0], source = &json[1], append = &json[2];
    } else if (json.is_object()) {
        if (json.contains("m_env_key")) key = &json["m_env_key"];
        if (json.contains("m_source")) source = &json["m_source"];
        if (json.contains("m_append")) append = &json["m_append"];
    }
    if (!key || !source || !append)
        return std::unexpected(
            VIZ_ERR(std::string("EnvPath needs m_env_key, m_source and m_append")));
    if (!key->is_string())
        return std::unexpected(VIZ_ERR(std::string("m_env_key is not a string")));
    auto s = string_list(*source, "m_source");
    if (!s) return std::unexpected(std::move(s).error());
    auto a = string_list(*append, "m_append");
    if (!a) return std::unexpected(std::move(a).error());
    return EnvPath{key->get<std::string>(), std::move(*s), std::move(*a)};
}

ContextSharedElementEnvPath::ContextSharedElementEnvPath() {
    auto map = std::make_shared<EnvPathMap>();
    for (std::string_view name : kRecordedVariables) {
        EnvPath record{std::string(name), {}, {}};
        auto value = CrossedEnv::get_env(name);
        if (value) {
            record.m_source = split_colon(*value);
            drop_neighbour_repeats(record.m_source);
        } else {
            ConsoleWriter::log_message_to_console("env path not found, using empty, " +
                                                  value.error().detailed());
        }
        map->emplace(record.m_env_key, std::move(record));
    }
    m_env_wrapper->swap_object(std::move(map));
}

CrateResult<void> ContextSharedElementEnvPath::append_to_env_path(std::string_view entry) const {
    std::lock_guard lock(*m_env_path_lock);
    auto current = m_env_wrapper->object();
    if (!current) return std::unexpected(std::move(current).error());
    auto next = std::make_shared<EnvPathMap>(**current);
    for (auto& [name, record] : *next) {
        if (std::find(record.m_append.begin(), record.m_append.end(), entry) ==
            record.m_append.end())
            record.m_append.emplace_back(entry);
        CrossedEnv::set_env(record.m_env_key, variable_value(record));
    }
    m_env_wrapper->swap_object(std::move(next));
    return {};
}

CrateResult<void> ContextSharedElementEnvPath::append_record(const EnvPath& record) const {
    std::lock_guard lock(*m_env_path_lock);
    auto current = m_env_wrapper->object();
    if (!current) return std::unexpected(std::move(current).error());
    auto next = std::make_shared<EnvPathMap>(**current);
    const auto target = next->find(record.m_env_key);
    if (target == next->end()) return {};
    for (const auto* list : {&record.m_append, &record.m_source})
        for (const auto& entry : *list) {
            auto& append = target->second.m_append;
            if (std::find(append.begin(), append.end(), entry) == append.end())
                append.push_back(entry);
        }
    CrossedEnv::set_env(target->second.m_env_key, variable_value(target->second));
    m_env_wrapper->swap_object(std::move(next));
    return {};
}

std::optional<ContextSharedElementEnvPath> ContextSharedElementEnvPath::from_argument_value_string(
    std::string text) {
    auto decoded = serde_from_compress_url_safe_string<EnvPathMap>(text);
    if (!decoded) {
        ConsoleWriter::log_message_to_console(
            "ContextSharedElementEnvPath from_argument_value_string error: " +
            decoded.error().detailed());
        return std::nullopt;
    }
    ContextSharedElementEnvPath element;
    for (const auto& [name, record] : *decoded) {
        auto applied = element.append_record(record);
        if (!applied) {
            ConsoleWriter::log_message_to_console(
                "ContextSharedElementEnvPath from_argument_value_string error: " +
                applied.error().detailed());
            return std::nullopt;
        }
    }
    return element;
}

std::string ContextSharedElementEnvPath::to_console_argument_value() const {
    auto map = m_env_wrapper->object();
    CrateResult<std::string> text =
        map ? serde_to_compress_url_safe_string(**map)
            : CrateResult<std::string>(std::unexpected(std::move(map).error()));
    if (text) return *text;
    ConsoleWriter::log_message_to_console("ContextSharedElementEnvPath to value error: " +
                                          text.error().detailed());
    return {};
}

std::string ContextSharedElementEnvPath::debug_text(bool pretty) const {
    return DebugStruct("ContextSharedElementEnvPath", pretty)
        .field_raw("m_env_wrapper", "ObjectPointerWrapper { .. }")
        .field_raw("m_env_path_lock", "Mutex { .. }")
        .finish();
}

}  // namespace vizuzaror_base
