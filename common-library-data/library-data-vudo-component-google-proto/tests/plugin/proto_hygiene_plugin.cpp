// A plug-in that carries the generated messages: only its plugin_ entry may be exported.

#include <cstddef>
#include <cstdint>

#include "proto_google_orrin/web_socket/proto_packet_data.msg.hpp"

extern "C" __attribute__((visibility("default"))) std::int32_t
plugin_c_proto_hygiene_10_0_packet_len(const std::uint8_t* data, std::size_t size) {
    auto packet =
        vudo_google_proto::web_socket::proto_packet_data::ProtoPacketData::decode({data, size});
    return packet ? static_cast<std::int32_t>(packet->encoded_len()) : -1;
}
