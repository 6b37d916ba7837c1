#pragma once
// The downloader's command entry (11_0): one encoded CommandToUdpClientRequest from the command
// bridge, with the requester's client type and packet code, handled to its end on the calling
// thread (a runtime worker hands its role over first) and answered once through the reply
// callback, on that thread, before the entry returns. Every failure is logged after
// "plugin_g_quic_fetch_11_0_process_to_udp_client_request error: " and answered -1 without a
// reply: a null data pointer with a length (nothing is read), bytes that do not decode, an
// undeclared client type, a packet code other than 2, 3 and 4, a request without a command, and
// a reply callback that does not answer 0 (the command has run by then).

#include <cstddef>
#include <cstdint>

#include "vudo_base/plugin_entry_points.hpp"

extern "C" {
VUDO_PLUGIN_EXPORT std::int32_t plugin_g_quic_fetch_11_0_process_to_udp_client_request(
    const std::uint8_t* request, std::size_t request_len, std::int32_t client_type,
    std::int32_t packet_code, void* ctx, PluginReplyCallback reply);
}
