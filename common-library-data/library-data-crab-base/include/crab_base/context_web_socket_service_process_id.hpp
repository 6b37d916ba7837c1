#pragma once
// The hub services this process knows ("service-process-id"): a launcher hands the set to a child
// so that the child finds its parent's hub, and a hub adds its own entry once it listens.

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <source_location>
#include <string>
#include <string_view>

#include "crab_base/web_socket_client_service_meta.hpp"
#include "vizuzaror_base/async/async_rw_lock.hpp"
#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_base/settings/context_element.hpp"

namespace crab_base {

using WebSocketClientServiceMetaSet = std::set<WebSocketClientServiceMeta>;

struct ContextSharedElementWebSocketServiceProcessIdConfig
    : vizuzaror_base::TraitContextElementShared<
          ContextSharedElementWebSocketServiceProcessIdConfig> {
    static constexpr std::string_view kFullTypeName =
        "crate_crab_base::common::crossed_shared_crab_base::crossed_context_shared_collection::"
        "context_shared_element_web_socket_service_process_id_config::"
        "ContextSharedElementWebSocketServiceProcessIdConfig";
    static constexpr std::string_view kTarget =
        "crate_crab_base::common::crossed_shared_crab_base::crossed_context_shared_collection::"
        "context_shared_element_web_socket_service_process_id_config";
    static constexpr std::string_view kConsoleKey = "service-process-id";

    std::shared_ptr<vizuzaror_base::AsyncRwLock<WebSocketClientServiceMetaSet>>
        m_web_client_service_type_id =
            std::make_shared<vizuzaror_base::AsyncRwLock<WebSocketClientServiceMetaSet>>();

    ContextSharedElementWebSocketServiceProcessIdConfig() = default;
    explicit ContextSharedElementWebSocketServiceProcessIdConfig(WebSocketClientServiceMetaSet set);

    // Items "type:process id" cut at ";" and ","; a bad item logs an error and gives no value.
    static std::optional<ContextSharedElementWebSocketServiceProcessIdConfig>
    from_argument_value_string(std::string text);
    // The entries as "type:process id" items sorted as text and joined by ";".
    std::string to_console_argument_value() const;
    std::string debug_text(bool pretty) const;

    // The process's entry of the client type with the lowest process id.
    static vizuzaror_base::CrateResult<WebSocketClientServiceMeta> meta_from_type_sync(
        std::int32_t client_type, std::source_location caller = std::source_location::current());
    // Adds the entry to the process's set.
    static vizuzaror_base::Task<void> save_meta(WebSocketClientServiceMeta meta);
};

}  // namespace crab_base
