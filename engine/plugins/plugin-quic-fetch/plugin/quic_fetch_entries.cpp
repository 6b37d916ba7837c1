// The downloader's C entries, each forwarding its arguments unchanged to its body and returning
// the body's answer; the registry hand-over answers -1 for a refused registry, which the loader's
// retry relies on.

#include <cstddef>
#include <cstdint>

#include "launch_request_from_udp_client.hpp"
#include "udp_client_check_self_online.hpp"
#include "udp_client_request.hpp"
#include "vudo_base/plugin_declaration.hpp"

VUDO_DECLARE_PLUGIN(quic_fetch)

extern "C" VUDO_PLUGIN_EXPORT std::int32_t plugin_c_quic_fetch_11_0_process_to_udp_client_request(
    const std::uint8_t* request, std::size_t request_len, std::int32_t client_type,
    std::int32_t packet_code, void* ctx, PluginReplyCallback reply) {
    return plugin_g_quic_fetch_11_0_process_to_udp_client_request(request, request_len, client_type,
                                                                  packet_code, ctx, reply);
}

extern "C" VUDO_PLUGIN_EXPORT std::int32_t
    plugin_c_quic_fetch_11_1_launch_request_from_udp_client_blocking
    VUDO_PLUGIN_PARAMS(VUDO_PLUGIN_FORM_WRAPPED_REQUEST_FOR_TYPE_WITH_CODE) {
    return plugin_g_quic_fetch_11_1_launch_request_from_udp_client_blocking(
        request_slot, target_client_type, packet_code, response_slot);
}

extern "C" VUDO_PLUGIN_EXPORT std::int32_t plugin_c_quic_fetch_13_2_udp_client_check_self_online
VUDO_PLUGIN_PARAMS(VUDO_PLUGIN_FORM_NO_ARGUMENTS) {
    return plugin_g_quic_fetch_13_2_udp_client_check_self_online();
}
