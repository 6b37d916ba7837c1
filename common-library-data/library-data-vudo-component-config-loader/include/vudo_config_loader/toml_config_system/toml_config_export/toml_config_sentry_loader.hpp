#pragma once
// The report half of the client TOML file: the crash-report DSN and the tags of every report.
//   [m_sentry.m_tag]      any keys, each value of any TOML kind (the table may be empty)
//   [m_sentry.m_config]
//   m_dsn = "https://<key>@<host>/<project>"

#include <string>
#include <string_view>

#include "vizuzaror_base/errors/crate_error.hpp"
#include "vudo_config_loader/toml_config_system/toml_value.hpp"

namespace vudo_config_loader {

struct TomlSentryConfigStruct {
    std::string m_dsn;
    // The DSN's key shows as "<redacted>".
    std::string debug_text(bool pretty) const;
};

struct TomlSentryStruct {
    TomlTable m_tag;
    TomlSentryConfigStruct m_config;
    std::string debug_text(bool pretty) const;
};

struct TomlConfigSentryLoader {
    static constexpr std::string_view kFullTypeName =
        "crate_vudo_component_config_loader::common::orrin_shared_vudo_component_config_loader::"
        "toml_config_system::toml_config_export::toml_config_sentry_loader::"
        "TomlConfigSentryLoader";

    TomlSentryStruct m_sentry;

    // The document's report half; a syntax or mapping error is one text: this loader's source
    // position, ", " and the TOML error's multi-line debug form.
    static vizuzaror_base::CrateResult<TomlConfigSentryLoader> from_toml_text(
        std::string_view text);
    std::string debug_text(bool pretty) const;
};

}  // namespace vudo_config_loader
