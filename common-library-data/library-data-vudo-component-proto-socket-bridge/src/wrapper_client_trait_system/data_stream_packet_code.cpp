#include "vudo_proto_socket_bridge/wrapper_client_trait_system/data_stream_packet_code.hpp"

namespace vudo_proto_socket_bridge {

std::optional<DataStreamPacketCode> DataStreamPacketCode::from_i32(std::int32_t number) {
    for (const DataStreamPacketCode code : default_enum_vector()) {
        if (code.value == number) return code;
    }
    return std::nullopt;
}

std::vector<DataStreamPacketCode> DataStreamPacketCode::default_enum_vector() {
    return {{Proto}, {Json}, {Binary}};
}

std::string_view DataStreamPacketCode::debug_name() const {
    switch (value) {
        case Proto:
            return "Proto";
        case Json:
            return "Json";
        case Binary:
            return "Binary";
    }
    return {};
}

}  // namespace vudo_proto_socket_bridge
