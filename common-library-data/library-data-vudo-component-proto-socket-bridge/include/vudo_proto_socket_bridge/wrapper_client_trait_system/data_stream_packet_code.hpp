#pragma once
// DataStreamPacketCode: how a hub packet is encoded on the wire. There is no value 0 or 1; a
// packet without a valid code is read as Proto by the transport, while entries that take a code
// from their caller refuse one that from_i32 does not know.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace vudo_proto_socket_bridge {

struct DataStreamPacketCode {
    enum Value : std::int32_t { Proto = 2, Json = 3, Binary = 4 };
    Value value = Proto;

    // 2, 3 and 4 give Proto, Json and Binary; every other number gives no code.
    static std::optional<DataStreamPacketCode> from_i32(std::int32_t number);
    // Proto, Json, Binary.
    static std::vector<DataStreamPacketCode> default_enum_vector();
    // "Proto", "Json" or "Binary".
    std::string_view debug_name() const;
    friend bool operator==(DataStreamPacketCode, DataStreamPacketCode) = default;
};

}  // namespace vudo_proto_socket_bridge
