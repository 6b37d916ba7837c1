#include "vudo_config_loader/toml_config_system/toml_config_export/toml_config_sentry_loader.hpp"

#include "toml_mapping.hpp"
#include "vizuzaror_base/values/debug_format.hpp"
#include "vizuzaror_base/values/url_userinfo_redaction.hpp"

namespace vudo_config_loader {

namespace {

using toml_mapping::TableView;
using toml_mapping::TomlMapped;

TomlMapped<TomlConfigSentryLoader> map_sentry_document(const toml::table& document) {
    const TableView root(document, {});
    auto sentry = root.structure("m_sentry", "TomlSentryStruct");
    if (!sentry) return std::unexpected(std::move(sentry).error());
    auto tag = sentry->any_table("m_tag");
    if (!tag) return std::unexpected(std::move(tag).error());
    auto config = sentry->structure("m_config", "TomlSentryConfigStruct");
    if (!config) return std::unexpected(std::move(config).error());
    auto dsn = config->string("m_dsn");
    if (!dsn) return std::unexpected(std::move(dsn).error());
    return TomlConfigSentryLoader{TomlSentryStruct{*std::move(tag), {*std::move(dsn)}}};
}

}  // namespace

vizuzaror_base::CrateResult<TomlConfigSentryLoader> TomlConfigSentryLoader::from_toml_text(
    std::string_view text) {
    return toml_mapping::read_document<TomlConfigSentryLoader>(text, &map_sentry_document,
                                                               VIZ_POS());
}

std::string TomlSentryConfigStruct::debug_text(bool pretty) const {
    return vizuzaror_base::DebugStruct("TomlSentryConfigStruct", pretty)
        .field("m_dsn", vizuzaror_base::redact_url_userinfo(m_dsn))
        .finish();
}

std::string TomlSentryStruct::debug_text(bool pretty) const {
    return vizuzaror_base::DebugStruct("TomlSentryStruct", pretty)
        .field("m_tag", m_tag)
        .field("m_config", m_config)
        .finish();
}

std::string TomlConfigSentryLoader::debug_text(bool pretty) const {
    return vizuzaror_base::DebugStruct("TomlConfigSentryLoader", pretty)
        .field("m_sentry", m_sentry)
        .finish();
}

}  // namespace vudo_config_loader
