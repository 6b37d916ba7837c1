#include "vudo_web_socket/component_logic_web_socket_native/process_packet.hpp"

namespace vudo_web_socket::detail {

std::string client_receive_trace_text(std::string_view role, const DataStreamPacketMeta& meta,
                                      const CommandDataToTarget& envelope) {
    return vizuzaror_base::BaseString0Method::s_p_0_last_type(role) +
           " client receive, message meta:\nDataStreamPacketMeta {\n    m_context_id: \"" +
           meta.m_context_id +
           "\",\n    m_self_device_info: " + meta.m_self_device_info.debug_render(true) +
           ",\n    m_remote_server: " + meta.m_remote_server.debug_render(true) +
           ",\n    m_code_type: " + std::to_string(meta.m_code_type) + ",\n}\ncontent:\n" +
           envelope.debug_render(true);
}

}  // namespace vudo_web_socket::detail
