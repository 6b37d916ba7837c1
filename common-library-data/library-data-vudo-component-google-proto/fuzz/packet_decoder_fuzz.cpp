// Feeds arbitrary bytes to the three hub packet decoders. Every packet that one decoder accepts
// must survive its own encoder and decoder unchanged.

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

#include "proto_google_orrin/web_socket/proto_packet_data.msg.hpp"

namespace {

using vudo_google_proto::web_socket::proto_packet_data::ProtoPacketData;

// Unlike assert, this check stays active when NDEBUG is defined. The abort is what makes the
// fuzzer report the input as a crash.
void require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);

    // Refused input is an ordinary outcome and just skips the block. The same bytes then go on to
    // the other two decoders, whatever this one decided.
    if (auto packet = ProtoPacketData::decode(bytes)) {
        const auto again = packet->encode_to_vec();
        require(again.size() == packet->encoded_len());
        auto round = ProtoPacketData::decode(again);
        require(round.has_value() && *round == *packet);
        (void)packet->debug_text_pretty();
    }

    if (auto packet = ProtoPacketData::from_json_text(
            std::string_view(reinterpret_cast<const char*>(data), size))) {
        // The JSON round trip compares messages, not texts, so the input's spacing or key order
        // may differ from what the encoder writes.
        auto round = ProtoPacketData::from_json_text(packet->to_json_text());
        require(round.has_value() && *round == *packet);
    }

    if (auto packet = ProtoPacketData::compact_decode(bytes)) {
        const auto again = packet->compact_to_vec();
        require(again.size() == packet->compact_len());
        auto round = ProtoPacketData::compact_decode(again);
        require(round.has_value() && *round == *packet);
    }
    // libFuzzer expects 0 from a normal run.
    return 0;
}
