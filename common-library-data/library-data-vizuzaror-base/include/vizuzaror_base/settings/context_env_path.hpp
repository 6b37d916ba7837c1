#pragma once
// The process's own record of PATH and QT_PLUGIN_PATH ("env-path-parameter"): the entries found
// when the record was made and the entries the system added since, ahead of them.

#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "vizuzaror_base/registry/object_pointer_wrapper.hpp"
#include "vizuzaror_base/settings/context_element.hpp"

namespace vizuzaror_base {

struct EnvPath {
    static constexpr std::string_view kFullTypeName =
        "crate_vizuzaror_base::common::crossed_shared_vizuzaror_base::crossed_system_const::"
        "context_shared_system::context_shared_element_env_path::EnvPath";
    std::string m_env_key;
    std::vector<std::string> m_source;
    std::vector<std::string> m_append;

    nlohmann::ordered_json to_json() const;
    // All three members are required; an array of exactly three values in this order is read too.
    static CrateResult<EnvPath> from_json(const nlohmann::ordered_json& json);
    friend bool operator==(const EnvPath&, const EnvPath&) = default;
};

using EnvPathMap = std::map<std::string, EnvPath>;

struct ContextSharedElementEnvPath : TraitContextElementShared<ContextSharedElementEnvPath> {
    static constexpr std::string_view kFullTypeName =
        "crate_vizuzaror_base::common::crossed_shared_vizuzaror_base::crossed_system_const::"
        "context_shared_system::context_shared_element_env_path::ContextSharedElementEnvPath";
    static constexpr std::string_view kConsoleKey = "env-path-parameter";
    // The variables the record keeps, in this order.
    static constexpr std::string_view kRecordedVariables[] = {"PATH", "QT_PLUGIN_PATH"};

    std::shared_ptr<ObjectPointerWrapper<const EnvPathMap>> m_env_wrapper =
        std::make_shared<ObjectPointerWrapper<const EnvPathMap>>();
    std::shared_ptr<std::mutex> m_env_path_lock = std::make_shared<std::mutex>();

    // Records both variables as the process environment holds them now.
    ContextSharedElementEnvPath();

    // Adds the entry to every record and rewrites each recorded variable: the added entries
    // first, then the entries found; an entry already in a variable is not repeated.
    CrateResult<void> append_to_env_path(std::string_view entry) const;
    // Applies the entries of each decoded record to the variable of that record only.
    CrateResult<void> append_record(const EnvPath& record) const;

    static std::optional<ContextSharedElementEnvPath> from_argument_value_string(std::string text);
    std::string to_console_argument_value() const;
    std::string debug_text(bool pretty) const;
};

}  // namespace vizuzaror_base
