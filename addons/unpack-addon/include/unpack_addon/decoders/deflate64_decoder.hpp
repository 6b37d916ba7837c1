#pragma once
// Deflate64 (method 9), which no library of the system decodes: Deflate with a 64 KiB window,
// length code 285 meaning 3 plus 16 extra bits, and distance codes 30 and 31 (32769 and 49153,
// 14 extra bits each). Table-driven Huffman decoding (a 10-bit first look-up, then the canonical
// walk), bits kept between calls; a symbol with its extra bits is decoded only when enough input
// is at hand (or none follows), so decoding never stops inside one.

#include <array>
#include <cstdint>
#include <vector>

#include "unpack_addon/entry_decoder.hpp"

namespace unpack_addon {

class Deflate64Decoder final : public EntryDecoder {
  public:
    Deflate64Decoder();
    std::expected<DecodeStep, std::string> decode(std::span<const std::uint8_t> input,
                                                  bool input_ended,
                                                  std::span<std::uint8_t> output) override;

    // A canonical Huffman code: symbols by code, counts per length, and a first look-up table.
    struct Huffman {
        static constexpr int kFastBits = 10;
        std::array<std::uint16_t, 16> count{};
        std::vector<std::uint16_t> symbol;
        // Per kFastBits-bit prefix (read order): symbol << 4 | length, 0 for a longer code.
        std::array<std::uint16_t, 1 << kFastBits> fast{};
        // From code lengths per symbol; false for an over-subscribed or empty code.
        bool build(const std::uint8_t* lengths, int symbols);
    };

  private:
    enum class State { kBlockHeader, kStored, kCodes, kDone };

    std::expected<bool, std::string> read_block_header(bool input_ended);
    std::expected<bool, std::string> read_dynamic_tables();
    void emit(std::uint8_t byte);

    // The bit reader over the current input.
    bool need(int count);
    std::uint32_t take(int count);
    int decode_symbol(const Huffman& code);

    State state_ = State::kBlockHeader;
    bool last_block_ = false;
    std::uint64_t hold_ = 0;
    int bits_ = 0;
    const std::uint8_t* in_ = nullptr;
    const std::uint8_t* in_end_ = nullptr;
    std::uint8_t* out_ = nullptr;
    std::uint8_t* out_end_ = nullptr;

    std::uint32_t stored_left_ = 0;
    std::uint32_t match_left_ = 0;
    std::uint32_t match_distance_ = 0;
    Huffman literals_;
    Huffman distances_;

    static constexpr std::uint32_t kWindowSize = 1 << 16;
    std::vector<std::uint8_t> window_;
    std::uint32_t window_at_ = 0;
    std::uint64_t total_out_ = 0;
};

}  // namespace unpack_addon
