#pragma once
// The earlier identity on the hub: its upgrade-path text (the upper-case hexadecimal of its
// protocol-buffers form, as the current identity's) and its declared client types 0, 1 and 2.

#include <cstdint>
#include <string>
#include <string_view>

#include "ipc_addon/messages/ipc_messages.hpp"
#include "vudo_web_socket/component_web_socket_both/web_socket_trait/trait_web_socket_client_info.hpp"

template <>
struct vudo_web_socket::TraitWebSocketClientInfo<ipc_addon::IpcClientInfo> {
    static std::string get_device_id(const ipc_addon::IpcClientInfo& info) {
        return info.client_id;
    }
    // The client type when it is 0, 1 or 2, otherwise -100.
    static std::int32_t get_device_type(const ipc_addon::IpcClientInfo& info);
    static std::string into_path_url_string(const ipc_addon::IpcClientInfo& info);
    static vizuzaror_base::CrateResult<ipc_addon::IpcClientInfo> from_path_url_string(
        std::string_view text);
};
