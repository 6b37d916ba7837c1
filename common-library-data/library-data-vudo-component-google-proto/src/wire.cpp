/*
 * Reads the basic elements of the Protobuf wire format, skips fields and checks UTF-8, and also
 * grows the length tape and words decode errors. The readers move pos_ towards end_ and report
 * failure through the returned status, so a caller has to test it before using an output.
 */
#include "vudo_google_proto/wire.hpp"

#include <unicode/utf8.h>

#include <algorithm>
#include <cstring>

namespace vudo_google_proto {

void LengthTape::grow() {
    // A fresh block: data_ may point into heap_ itself, which a resize would free before the copy.
    std::vector<std::size_t> larger(capacity_ * 2);
    // Doubling needs a capacity above zero. Only the size_ entries in use are copied, and the old
    // block is released by the move that follows.
    std::copy(data_, data_ + size_, larger.begin());
    heap_ = std::move(larger);
    // data_ has to follow the new block, as it still points at the old storage.
    data_ = heap_.data();
    capacity_ = heap_.size();
}

std::string_view wire_type_name(WireType type) {
    switch (type) {
        case WireType::Varint:
            return "Varint";
        case WireType::SixtyFourBit:
            return "SixtyFourBit";
        case WireType::LengthDelimited:
            return "LengthDelimited";
        case WireType::StartGroup:
            return "StartGroup";
        case WireType::EndGroup:
            return "EndGroup";
        case WireType::ThirtyTwoBit:
            return "ThirtyTwoBit";
    }
    return "Unknown";
}

// Each stack entry adds "message.field: " in stored order, before the description.
std::string DecodeError::text() const {
    std::string out = "failed to decode Protobuf message: ";
    for (const auto& [message, field] : stack_) {
        out.append(message).append(".").append(field).append(": ");
    }
    return out + description_;
}

// Seven bits per byte, lowest group first: AC 02 gives 0x2C + (2 << 7) = 44 + 256 = 300. out is
// written only on success.
DecodeStatus WireReader::read_varint_long(std::uint64_t& out) {
    std::uint64_t value = 0;
    for (int i = 0; i < 10; ++i) {
        if (pos_ == end_) return decode_fail("invalid varint");
        const std::uint8_t b = *pos_++;
        // The tenth byte may carry only the top bit of a 64-bit value.
        if (i == 9 && b > 1) return decode_fail("invalid varint");
        value |= static_cast<std::uint64_t>(b & 0x7F) << (7 * i);
        if (b < 0x80) {
            out = value;
            return {};
        }
    }
    return decode_fail("invalid varint");
}

DecodeStatus WireReader::read_key_long(std::uint32_t& tag, WireType& type) {
    std::uint64_t key = 0;
    if (auto st = read_varint(key); !st) return st;
    // Checked before narrowing to 32 bits, which would otherwise drop the high bits and yield a
    // different tag.
    if (key > 0xFFFFFFFFULL) return decode_fail("invalid key value: " + std::to_string(key));
    const auto wt = static_cast<std::uint32_t>(key & 7);
    if (wt > 5) return decode_fail("invalid wire type value: " + std::to_string(wt));
    // The low three bits are the wire type and the rest is the tag: 0x12 is 18, so type 2 and tag
    // 2.
    tag = static_cast<std::uint32_t>(key) >> 3;
    if (tag == 0) return decode_fail("invalid tag value: 0");
    type = static_cast<WireType>(wt);
    return {};
}

DecodeStatus WireReader::read_fixed32(std::uint32_t& out) {
    if (remaining() < 4) return decode_fail("buffer underflow");
    out = 0;
    // Assembling the value byte by byte gives little-endian order on any host and needs no
    // alignment.
    for (int i = 0; i < 4; ++i) out |= static_cast<std::uint32_t>(pos_[i]) << (8 * i);
    pos_ += 4;
    return {};
}

DecodeStatus WireReader::read_fixed64(std::uint64_t& out) {
    if (remaining() < 8) return decode_fail("buffer underflow");
    out = 0;
    for (int i = 0; i < 8; ++i) out |= static_cast<std::uint64_t>(pos_[i]) << (8 * i);
    pos_ += 8;
    return {};
}

DecodeStatus WireReader::underflow() { return decode_fail("buffer underflow"); }

// Call it after the key has been read. depth is the remaining nesting budget: with 1, a plain
// field or an empty group can be skipped, but not a group with a field in it.
DecodeStatus WireReader::skip_field(WireType type, std::uint32_t tag, std::uint32_t depth) {
    if (depth == 0) return decode_fail("recursion limit reached");
    switch (type) {
        case WireType::Varint: {
            std::uint64_t v = 0;
            return read_varint(v);
        }
        case WireType::SixtyFourBit: {
            std::uint64_t v = 0;
            return read_fixed64(v);
        }
        case WireType::ThirtyTwoBit: {
            std::uint32_t v = 0;
            return read_fixed32(v);
        }
        case WireType::LengthDelimited: {
            std::span<const std::uint8_t> body;
            return read_delimited(body);
        }
        case WireType::StartGroup:
            for (;;) {
                std::uint32_t inner_tag = 0;
                WireType inner_type{};
                if (auto st = read_key(inner_tag, inner_type); !st) return st;
                if (inner_type == WireType::EndGroup) {
                    // A group ends only at an end marker with its own tag; nested groups consume
                    // theirs in the recursive call.
                    if (inner_tag != tag) return decode_fail("unexpected end group tag");
                    return {};
                }
                if (auto st = skip_field(inner_type, inner_tag, depth - 1); !st) return st;
            }
        case WireType::EndGroup:
            return decode_fail("unexpected end group tag");
    }
    return decode_fail("invalid wire type value: " + std::to_string(static_cast<int>(type)));
}

DecodeStatus wire_type_mismatch(WireType expected, WireType actual) {
    return decode_fail("invalid wire type: " + std::string(wire_type_name(actual)) + " (expected " +
                       std::string(wire_type_name(expected)) + ")");
}

bool is_valid_utf8(std::string_view text) {
    // Most texts are ASCII: eight bytes at a time until the first byte with its top bit set.
    std::size_t ascii = 0;
    for (std::uint64_t word = 0; ascii + 8 <= text.size(); ascii += 8) {
        std::memcpy(&word, text.data() + ascii, 8);
        // Stops before the word that holds a non-ASCII byte, so the slower loop sees that word
        // from its start.
        if ((word & 0x8080808080808080ULL) != 0) break;
    }
    text.remove_prefix(ascii);
    // ICU indexes with 32-bit offsets: walk long texts in windows that end on a sequence start.
    constexpr std::size_t kWindow = std::size_t{1} << 30;
    const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
    std::size_t base = 0;
    while (base < text.size()) {
        // The four extra bytes let a sequence that begins just before the stop be read whole.
        const auto length = static_cast<std::int32_t>(std::min(text.size() - base, kWindow + 4));
        const std::int32_t stop =
            std::min<std::int32_t>(length, static_cast<std::int32_t>(kWindow));
        std::int32_t i = 0;
        while (i < stop) {
            if (s[base + static_cast<std::size_t>(i)] < 0x80) {
                ++i;
                continue;
            }
            UChar32 c = 0;
            U8_NEXT(s + base, i, length, c);
            // U8_NEXT sets c negative for an ill-formed or truncated sequence.
            if (c < 0) return false;
        }
        // i may have run a few bytes past stop, so advancing by i starts the next window on a
        // sequence boundary.
        base += static_cast<std::size_t>(i);
    }
    return true;
}

}  // namespace vudo_google_proto
