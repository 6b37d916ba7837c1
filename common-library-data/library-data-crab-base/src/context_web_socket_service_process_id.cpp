#include "crab_base/context_web_socket_service_process_id.hpp"

#include "vizuzaror_base/async/trait_read_lock_async.hpp"
#include "vizuzaror_base/errors/option_result.hpp"
#include "vizuzaror_base/logging/log_macros.hpp"
#include "vizuzaror_base/settings/console_split_map.hpp"
#include "vizuzaror_base/values/base_string.hpp"
#include "vizuzaror_base/values/debug_format.hpp"

namespace crab_base {

using vizuzaror_base::CrateResult;
using vizuzaror_base::TraitReadLockAsync;
using ServiceIdConfig = ContextSharedElementWebSocketServiceProcessIdConfig;

ServiceIdConfig::ContextSharedElementWebSocketServiceProcessIdConfig(
    WebSocketClientServiceMetaSet set)
    : m_web_client_service_type_id(
          std::make_shared<vizuzaror_base::AsyncRwLock<WebSocketClientServiceMetaSet>>(
              std::move(set))) {}

std::optional<ServiceIdConfig> ServiceIdConfig::from_argument_value_string(std::string text) {
    WebSocketClientServiceMetaSet set;
    // The items are cut as the split-map parser cuts them, but not made file-name components:
    // that would strip the sign of a negative client type.
    for (const auto& item : vizuzaror_base::BaseString0Method::s_p_1_split_comma_se(text)) {
        if (item.empty()) continue;
        const std::size_t colon = item.find(':');
        if (colon == std::string::npos) {
            VIZ_LOG_AT(vizuzaror_base::LogLevel::Error, kTarget, "{}",
                       VIZ_ERR("service item without a process id: " + item).detailed());
            return std::nullopt;
        }
        const std::string_view rest = std::string_view(item).substr(colon + 1);
        auto meta = WebSocketClientServiceMeta::from_argument_value(
            std::string_view(item).substr(0, colon), rest.substr(0, rest.find(':')));
        if (!meta) {
            VIZ_LOG_AT(vizuzaror_base::LogLevel::Error, kTarget, "{}", meta.error().detailed());
            return std::nullopt;
        }
        set.insert(*meta);
    }
    return ServiceIdConfig(std::move(set));
}

std::string ServiceIdConfig::to_console_argument_value() const {
    vizuzaror_base::ConsoleSplitSet pairs;
    {
        auto guard = TraitReadLockAsync::block_trait_read(*m_web_client_service_type_id);
        for (const auto& meta : *guard) pairs.insert(meta.to_pair_string());
    }
    return vizuzaror_base::TraitConsoleSplitMap::to_console_split_argument_value(pairs);
}

std::string ServiceIdConfig::debug_text(bool pretty) const {
    WebSocketClientServiceMetaSet snapshot;
    {
        auto guard = TraitReadLockAsync::block_trait_read(*m_web_client_service_type_id);
        snapshot = *guard;
    }
    // A set prints as its entries in braces.
    vizuzaror_base::DebugList entries(pretty);
    for (const auto& meta : snapshot) entries.entry(meta);
    std::string set_text = entries.finish();
    set_text.front() = '{';
    set_text.back() = '}';
    return vizuzaror_base::DebugStruct("DebugWebSocketServiceProcessIdConfig", pretty)
        .field_raw("m_web_client_service_type_id", set_text)
        .finish();
}

CrateResult<WebSocketClientServiceMeta> ServiceIdConfig::meta_from_type_sync(
    std::int32_t client_type, std::source_location caller) {
    const auto config = once_cell_element_arc_default();
    std::optional<WebSocketClientServiceMeta> found;
    {
        auto guard = TraitReadLockAsync::block_trait_read(*config->m_web_client_service_type_id);
        for (const auto& meta : *guard) {
            if (meta.m_proto_web_client_service_type != client_type) continue;
            found = meta;
            break;
        }
    }
    return vizuzaror_base::value_unwrap_position(found, caller);
}

vizuzaror_base::Task<void> ServiceIdConfig::save_meta(WebSocketClientServiceMeta meta) {
    const auto config = once_cell_element_arc_default();
    auto guard = co_await config->m_web_client_service_type_id->write();
    guard->insert(meta);
}

}  // namespace crab_base
