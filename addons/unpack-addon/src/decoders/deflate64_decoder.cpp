/*
 * Decodes Deflate64 data handed over in arbitrary pieces, as a state machine that resumes where
 * the last call stopped. `decode` loops over the state: a block header either sets the length of a
 * stored run or builds the literal and distance tables, the data that follows is emitted, and the
 * end of the block leads to the next header or to the done state. Bits pass from the input through
 * a small bit buffer, and each output byte also goes into a ring window from which matches are
 * copied. Bit buffer, tables, window, and unfinished run or match live in the object, so one
 * object serves one stream, its pieces fed in order. Errors come back as text.
 */
#include "unpack_addon/decoders/deflate64_decoder.hpp"

#include <algorithm>
#include <cstring>

namespace unpack_addon {

namespace {

constexpr int kMaxBits = 15;
// What a dynamic block header can take at the most (14 + 19 * 3 + 320 * 14 bits), with room.
constexpr std::size_t kHeaderReserveBytes = 1024;
// What one symbol with its extra bits and its distance can take at the most (15 + 16 + 15 + 14).
constexpr int kUnitBits = 64;

// Base and extra bits for length symbols 257 to 285, indexed by symbol - 257. Symbol 265 is index
// 8: base 11 plus one extra bit, so 11 or 12. The last entry is where Deflate64 departs from
// Deflate: base 3 with 16 extra bits, for lengths of 3 to 65538.
constexpr std::uint16_t kLengthBase[29] = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                           15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                           67, 83, 99, 115, 131, 163, 195, 227, 3};
constexpr std::uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                           2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 16};
// Distance symbols work the same way: symbol 4 gives 5 plus one bit, so 5 or 6. Symbols 30 and 31
// are in use here, and the farthest distance is 49153 + 16383 = 65536, which the window has to
// cover.
constexpr std::uint32_t kDistanceBase[32] = {1,    2,    3,    4,     5,     7,     9,     13,
                                             17,   25,   33,   49,    65,    97,    129,   193,
                                             257,  385,  513,  769,   1025,  1537,  2049,  3073,
                                             4097, 6145, 8193, 12289, 16385, 24577, 32769, 49153};
constexpr std::uint8_t kDistanceExtra[32] = {0,  0,  0,  0,  1,  1,  2,  2,  3,  3, 4,
                                             4,  5,  5,  6,  6,  7,  7,  8,  8,  9, 9,
                                             10, 10, 11, 11, 12, 12, 13, 13, 14, 14};
// The lengths of the code-length code arrive in this order, and those a header leaves out stay 0.
// With the minimum of four sent, just 16, 17, 18 and 0 can have a code.
constexpr std::uint8_t kCodeLengthOrder[19] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                               11, 4,  12, 3, 13, 2, 14, 1, 15};

std::unexpected<std::string> invalid(const char* what) {
    return std::unexpected(std::string("invalid Deflate64 data: ") + what);
}

// Huffman codes are sent from their highest bit while the bit buffer is read from its lowest, so a
// table indexed by raw buffer bits needs the code mirrored: 110 of length 3 becomes 011.
std::uint32_t reversed(std::uint32_t code, int length) {
    std::uint32_t result = 0;
    for (int bit = 0; bit < length; ++bit) result |= ((code >> bit) & 1) << (length - 1 - bit);
    return result;
}

}  // namespace

// Builds a canonical code from one length per symbol, each at most 15, with 0 for an unused
// symbol. False means more codes than the lengths have room for. An incomplete set is accepted;
// bits that match no code fail later in `decode_symbol`.
bool Deflate64Decoder::Huffman::build(const std::uint8_t* lengths, int symbols) {
    count.fill(0);
    for (int index = 0; index < symbols; ++index) ++count[lengths[index]];
    count[0] = 0;
    int left = 1;
    for (int length = 1; length <= kMaxBits; ++length) {
        // `left` is the number of codes still free at this length. Three codes of length 1 give 2
        // - 3 = -1 and are refused.
        left <<= 1;
        left -= count[length];
        if (left < 0) return false;
    }
    // Sorts the symbols by length, then by value, which is the order of their codes. Lengths {2,
    // 1, 2} give the symbols 1, 0, 2 with the codes 0, 10 and 11.
    std::array<std::uint16_t, kMaxBits + 2> offset{};
    for (int length = 1; length <= kMaxBits; ++length)
        offset[length + 1] = static_cast<std::uint16_t>(offset[length] + count[length]);
    symbol.assign(offset[kMaxBits + 1], 0);
    for (int index = 0; index < symbols; ++index)
        if (lengths[index] != 0)
            symbol[offset[lengths[index]]++] = static_cast<std::uint16_t>(index);
    fast.fill(0);
    std::uint32_t code = 0;
    std::size_t next = 0;
    for (int length = 1; length <= kMaxBits; ++length) {
        for (int index = 0; index < count[length]; ++index, ++code, ++next) {
            if (length > kFastBits) continue;
            // Symbol and length share one entry. The length is at least 1, so an entry of 0 is
            // free to mean that no short code matches.
            const auto entry = static_cast<std::uint16_t>(symbol[next] << 4 | length);
            // The bits above the code belong to whatever follows it, so every index that ends in
            // the mirrored code gets the entry. Code 10 is mirrored to 01 and fills 1, 5, 9 and so
            // on.
            for (std::uint32_t at = reversed(code, length); at < fast.size(); at += 1u << length)
                fast[at] = entry;
        }
        code <<= 1;
    }
    return true;
}

Deflate64Decoder::Deflate64Decoder() : window_(kWindowSize) {}

// Tops up the bit buffer bytewise to at least `count` bits. On false the input is used up, but the
// bits gathered so far stay and count as consumed. The largest request is 32, so at most 39 bits
// are held.
bool Deflate64Decoder::need(int count) {
    while (bits_ < count) {
        if (in_ == in_end_) return false;
        hold_ |= std::uint64_t{*in_++} << bits_;
        bits_ += 8;
    }
    return true;
}

// The caller must have made sure of the bits with `need`; nothing is checked here.
std::uint32_t Deflate64Decoder::take(int count) {
    if (count == 0) return 0;
    const auto value = static_cast<std::uint32_t>(hold_ & ((std::uint64_t{1} << count) - 1));
    hold_ >>= count;
    bits_ -= count;
    return value;
}

// Gives the next symbol, or -1 when the bits match no code or run out.
int Deflate64Decoder::decode_symbol(const Huffman& code) {
    // The result is ignored on purpose: near the end of the data fewer than 15 bits may remain and
    // still hold a complete short code.
    need(kMaxBits);
    const std::uint16_t entry = code.fast[hold_ & ((1u << Huffman::kFastBits) - 1)];
    if (entry != 0) {
        const int length = entry & 15;
        // Bits above `bits_` read as zero, so the lookup can match a code that is only partly
        // there.
        if (length > bits_) return -1;
        take(length);
        return entry >> 4;
    }
    int value = 0;
    int first = 0;
    int index = 0;
    // Longer codes are found bit by bit. `first` is the first code of the current length and
    // `index` the position of its symbol. With the lengths {2, 1, 2}, bits 1 and 1 give value 3 at
    // length 2, where first is 2 and index 1, hence symbol[1 + 3 - 2], which is 2.
    for (int length = 1; length <= kMaxBits; ++length) {
        if (bits_ < 1) return -1;
        value |= static_cast<int>(take(1));
        const int count = code.count[length];
        if (value - count < first)
            return code.symbol[static_cast<std::size_t>(index + value - first)];
        index += count;
        first += count;
        first <<= 1;
        value <<= 1;
    }
    return -1;
}

// The caller must have checked that the output has room. `window_at_` is masked only on access,
// which requires a window size that is a power of two.
void Deflate64Decoder::emit(std::uint8_t byte) {
    *out_++ = byte;
    window_[window_at_++ & (kWindowSize - 1)] = byte;
    ++total_out_;
}

std::expected<bool, std::string> Deflate64Decoder::read_dynamic_tables() {
    if (!need(14)) return invalid("unexpected end of compressed data");
    const int literal_count = static_cast<int>(take(5)) + 257;
    const int distance_count = static_cast<int>(take(5)) + 1;
    const int length_code_count = static_cast<int>(take(4)) + 4;
    // Large enough for the greatest counts the header can state, 31 + 257 = 288 and 31 + 1 = 32.
    std::uint8_t lengths[288 + 32] = {};
    for (int index = 0; index < length_code_count; ++index) {
        if (!need(3)) return invalid("unexpected end of compressed data");
        lengths[kCodeLengthOrder[index]] = static_cast<std::uint8_t>(take(3));
    }
    Huffman length_code;
    if (!length_code.build(lengths, 19)) return invalid("invalid code lengths set");
    std::fill(std::begin(lengths), std::end(lengths), 0);
    const int total = literal_count + distance_count;
    // Literal and distance lengths form one sequence, so a repeat may run across the border
    // between them.
    for (int index = 0; index < total;) {
        const int symbol = decode_symbol(length_code);
        if (symbol < 0) return invalid("invalid code lengths set");
        if (symbol < 16) {
            lengths[index++] = static_cast<std::uint8_t>(symbol);
            continue;
        }
        std::uint8_t repeated = 0;
        int times = 0;
        // 16 repeats the previous length 3 to 6 times; 17 and 18 stand for 3 to 10 and 11 to 138
        // zeros.
        if (symbol == 16) {
            if (index == 0) return invalid("invalid bit length repeat");
            repeated = lengths[index - 1];
            if (!need(2)) return invalid("unexpected end of compressed data");
            times = 3 + static_cast<int>(take(2));
        } else if (symbol == 17) {
            if (!need(3)) return invalid("unexpected end of compressed data");
            times = 3 + static_cast<int>(take(3));
        } else {
            if (!need(7)) return invalid("unexpected end of compressed data");
            times = 11 + static_cast<int>(take(7));
        }
        // Keeps the fill below inside the array as well as inside the announced counts.
        if (index + times > total) return invalid("invalid bit length repeat");
        std::fill_n(lengths + index, times, repeated);
        index += times;
    }
    // Without a code for 256 the block could never end.
    if (lengths[256] == 0) return invalid("missing end-of-block code");
    if (!literals_.build(lengths, literal_count)) return invalid("invalid literal/lengths set");
    if (!distances_.build(lengths + literal_count, distance_count))
        return invalid("invalid distances set");
    return true;
}

// False means that more input is needed and nothing was taken. A header cannot be resumed halfway,
// since its partial tables are locals, so reading starts only with enough bytes at hand for the
// longest one, or when no more will come.
std::expected<bool, std::string> Deflate64Decoder::read_block_header(bool input_ended) {
    if (!input_ended &&
        static_cast<std::size_t>(in_end_ - in_) + static_cast<std::size_t>(bits_ / 8) <
            kHeaderReserveBytes)
        return false;
    if (!need(3)) return invalid("unexpected end of compressed data");
    last_block_ = take(1) != 0;
    const std::uint32_t type = take(2);
    if (type == 0) {
        // A stored block starts on a byte boundary. Bytes enter the buffer whole, so `bits_ & 7`
        // is what remains of the current one: 5 bits after a header at the start of a byte.
        take(bits_ & 7);
        if (!need(32)) return invalid("unexpected end of compressed data");
        const std::uint32_t length = take(16);
        const std::uint32_t complement = take(16);
        // The length is followed by its complement: 5 comes with 0xFFFA.
        if (length != (~complement & 0xFFFF)) return invalid("invalid stored block lengths");
        stored_left_ = length;
        state_ = State::kStored;
        return true;
    }
    if (type == 1) {
        // The fixed code. Symbols 286 and 287 take part in it to make it complete, though they
        // stand for no length and are refused when decoded.
        std::uint8_t lengths[288 + 32];
        std::fill_n(lengths, 144, 8);
        std::fill_n(lengths + 144, 112, 9);
        std::fill_n(lengths + 256, 24, 7);
        std::fill_n(lengths + 280, 8, 8);
        std::fill_n(lengths + 288, 32, 5);
        literals_.build(lengths, 288);
        distances_.build(lengths + 288, 32);
        state_ = State::kCodes;
        return true;
    }
    if (type == 2) {
        auto tables = read_dynamic_tables();
        if (!tables) return std::unexpected(tables.error());
        state_ = State::kCodes;
        return true;
    }
    return invalid("invalid block type");
}

std::expected<DecodeStep, std::string> Deflate64Decoder::decode(std::span<const std::uint8_t> input,
                                                                bool input_ended,
                                                                std::span<std::uint8_t> output) {
    in_ = input.data();
    in_end_ = in_ + input.size();
    out_ = output.data();
    out_end_ = out_ + output.size();
    // Bytes moved into the bit buffer count as consumed, so the caller must not pass them again.
    const auto step = [&] {
        return DecodeStep{static_cast<std::size_t>(in_ - input.data()),
                          static_cast<std::size_t>(out_ - output.data()), state_ == State::kDone};
    };
    const auto block_ended = [this] { state_ = last_block_ ? State::kDone : State::kBlockHeader; };
    for (;;) {
        switch (state_) {
            case State::kDone:
                return step();
            case State::kBlockHeader: {
                auto started = read_block_header(input_ended);
                if (!started) return std::unexpected(started.error());
                if (!*started) return step();
                break;
            }
            case State::kStored: {
                while (stored_left_ > 0 && out_ < out_end_ && bits_ >= 8) {
                    emit(static_cast<std::uint8_t>(take(8)));
                    --stored_left_;
                }
                const std::size_t count =
                    std::min<std::size_t>({stored_left_, static_cast<std::size_t>(in_end_ - in_),
                                           static_cast<std::size_t>(out_end_ - out_)});
                for (std::size_t index = 0; index < count; ++index) emit(*in_++);
                stored_left_ -= static_cast<std::uint32_t>(count);
                if (stored_left_ == 0) {
                    block_ended();
                    break;
                }
                // A full output is tested first, because stopping for lack of room is no sign of
                // truncated data.
                if (out_ == out_end_) return step();
                if (input_ended) return invalid("unexpected end of compressed data");
                return step();
            }
            case State::kCodes: {
                // Copies byte by byte because a match may overlap its own output: distance 1 and
                // length 4 repeat the last byte four times. A match cut off by a full output goes
                // on in the next call.
                while (match_left_ > 0 && out_ < out_end_) {
                    emit(window_[(window_at_ - match_distance_) & (kWindowSize - 1)]);
                    --match_left_;
                }
                // Also guarantees room for a literal. An end-of-block symbol right after the byte
                // that filled the output is therefore read, and the end reported, only by a later
                // call that has room.
                if (out_ == out_end_) return step();
                // A symbol, its extra bits and its distance are decoded in one go with no state
                // kept between them, so they must not be split across two calls.
                if (!input_ended && bits_ + 8 * (in_end_ - in_) < kUnitBits) return step();
                const int symbol = decode_symbol(literals_);
                if (symbol < 0)
                    return invalid(input_ended ? "unexpected end of compressed data"
                                               : "invalid literal/length code");
                if (symbol < 256) {
                    emit(static_cast<std::uint8_t>(symbol));
                    break;
                }
                if (symbol == 256) {
                    block_ended();
                    break;
                }
                const int length_index = symbol - 257;
                if (length_index >= 29) return invalid("invalid literal/length code");
                if (!need(kLengthExtra[length_index]))
                    return invalid("unexpected end of compressed data");
                const std::uint32_t length =
                    kLengthBase[length_index] + take(kLengthExtra[length_index]);
                const int distance_symbol = decode_symbol(distances_);
                if (distance_symbol < 0 || distance_symbol >= 32)
                    return invalid("invalid distance code");
                if (!need(kDistanceExtra[distance_symbol]))
                    return invalid("unexpected end of compressed data");
                const std::uint32_t distance =
                    kDistanceBase[distance_symbol] + take(kDistanceExtra[distance_symbol]);
                // Counts the output of all calls, so a match may reach back into earlier ones but
                // not before the start of the data, where the window holds nothing decoded.
                if (distance > total_out_) return invalid("invalid distance too far back");
                // Only records the match; the copy loop at the top of this state carries it out on
                // the next pass.
                match_left_ = length;
                match_distance_ = distance;
                break;
            }
        }
    }
}

}  // namespace unpack_addon
