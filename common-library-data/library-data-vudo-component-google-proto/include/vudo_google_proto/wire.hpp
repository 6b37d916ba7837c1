#pragma once
// Protocol-buffers wire format: keys, varints, fixed-width values and length-delimited bodies.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vudo_google_proto {

enum class WireType : std::uint8_t {
    Varint = 0,
    SixtyFourBit = 1,
    LengthDelimited = 2,
    StartGroup = 3,
    EndGroup = 4,
    ThirtyTwoBit = 5,
};

std::string_view wire_type_name(WireType type);

// Nesting allowed below the outermost message of one decode.
inline constexpr std::uint32_t kRecursionLimit = 100;

constexpr std::size_t varint_len(std::uint64_t v) {
    return 1 + static_cast<std::size_t>(63 - std::countl_zero(v | 1)) / 7;
}
constexpr std::size_t key_len(std::uint32_t tag) {
    return varint_len(static_cast<std::uint64_t>(tag) << 3);
}
constexpr std::size_t delimited_len(std::size_t body) { return varint_len(body) + body; }

// A decode failure: the fault and the (message, field) pairs through which decoding reached it,
// innermost first.
class DecodeError {
  public:
    explicit DecodeError(std::string description) : description_(std::move(description)) {}
    DecodeError& push(std::string_view message, std::string_view field) {
        stack_.emplace_back(message, field);
        return *this;
    }
    const std::string& description() const { return description_; }
    const std::vector<std::pair<std::string_view, std::string_view>>& stack() const {
        return stack_;
    }
    // "failed to decode Protobuf message: " + "Message.field: " per pair + the description.
    std::string text() const;

  private:
    std::string description_;
    std::vector<std::pair<std::string_view, std::string_view>> stack_;
};

using DecodeStatus = std::expected<void, DecodeError>;

inline std::unexpected<DecodeError> decode_fail(std::string description) {
    return std::unexpected(DecodeError(std::move(description)));
}

// The lengths of the nested messages of one encode call, in the order in which the write pass
// meets them: measuring the message opens a slot before each nested message and fills it with
// the body's length, so that writing never computes a length again. Nothing is kept in the
// messages themselves.
class LengthTape {
  public:
    LengthTape() = default;
    LengthTape(const LengthTape&) = delete;
    LengthTape& operator=(const LengthTape&) = delete;

    std::size_t open() {
        if (size_ == capacity_) grow();
        return size_++;
    }
    void close(std::size_t slot, std::size_t length) { data_[slot] = length; }
    const std::size_t* data() const { return data_; }

  private:
    void grow();

    static constexpr std::size_t kInline = 32;
    std::size_t inline_[kInline];
    std::vector<std::size_t> heap_;
    std::size_t* data_ = inline_;
    std::size_t size_ = 0;
    std::size_t capacity_ = kInline;
};

// Writes wire data through a pointer into a buffer that the caller sized with the exact encoded
// length; nested lengths come from the tape that measuring the message filled. Each write works
// on a local copy of the position: a byte store may alias the writer itself, so writing through
// the member would store and reload the position after every byte.
class WireWriter {
  public:
    WireWriter(std::uint8_t* out, const std::size_t* lengths) : p_(out), lengths_(lengths) {}
    void varint(std::uint64_t v) {
        std::uint8_t* p = p_;
        while (v >= 0x80) {
            *p++ = static_cast<std::uint8_t>(v | 0x80);
            v >>= 7;
        }
        *p++ = static_cast<std::uint8_t>(v);
        p_ = p;
    }
    void key(std::uint32_t tag, WireType type) {
        varint((static_cast<std::uint64_t>(tag) << 3) | static_cast<std::uint8_t>(type));
    }
    void fixed32(std::uint32_t v) {
        std::uint8_t* p = p_;
        for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
        p_ = p + 4;
    }
    void fixed64(std::uint64_t v) {
        std::uint8_t* p = p_;
        for (int i = 0; i < 8; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
        p_ = p + 8;
    }
    void bytes(const void* data, std::size_t size) {
        if (size != 0) std::memcpy(p_, data, size);
        p_ += size;
    }
    // The body length of the next nested message.
    std::size_t next_length() { return *lengths_++; }

  private:
    std::uint8_t* p_;
    const std::size_t* lengths_;
};

// Reads wire data. Nested bodies are bounded by a limit in remaining bytes, as the
// protocol-buffers reference decoders do: a field that overruns its body is detected when the
// body ends ("delimited length exceeded").
class WireReader {
  public:
    explicit WireReader(std::span<const std::uint8_t> data)
        : pos_(data.data()), end_(data.data() + data.size()) {}
    std::size_t remaining() const { return static_cast<std::size_t>(end_ - pos_); }

    // The one-byte forms, which most varints and keys take, are read inline; the others and
    // every failure in the source.
    DecodeStatus read_varint(std::uint64_t& out) {
        if (pos_ != end_ && *pos_ < 0x80) {
            out = *pos_++;
            return {};
        }
        return read_varint_long(out);
    }
    // Field number and wire type of the next key.
    DecodeStatus read_key(std::uint32_t& tag, WireType& type) {
        if (pos_ != end_ && *pos_ < 0x80 && *pos_ >= 8 && (*pos_ & 7) <= 5) {
            tag = static_cast<std::uint32_t>(*pos_ >> 3);
            type = static_cast<WireType>(*pos_ & 7);
            ++pos_;
            return {};
        }
        return read_key_long(tag, type);
    }
    DecodeStatus read_fixed32(std::uint32_t& out);
    DecodeStatus read_fixed64(std::uint64_t& out);
    // A length prefix checked against the remaining input, then that many bytes.
    DecodeStatus read_delimited(std::span<const std::uint8_t>& out) {
        std::size_t len = 0;
        if (auto st = read_length(len); !st) return st;
        out = std::span<const std::uint8_t>(pos_, len);
        pos_ += len;
        return {};
    }
    // A length prefix checked against the remaining input; leaves the body unread.
    DecodeStatus read_length(std::size_t& out) {
        std::uint64_t len = 0;
        if (auto st = read_varint(len); !st) return st;
        if (len > remaining()) return underflow();
        out = static_cast<std::size_t>(len);
        return {};
    }
    // Skips one field of an undeclared number; `depth` is the nesting budget left.
    DecodeStatus skip_field(WireType type, std::uint32_t tag, std::uint32_t depth);

  private:
    DecodeStatus read_varint_long(std::uint64_t& out);
    DecodeStatus read_key_long(std::uint32_t& tag, WireType& type);
    static DecodeStatus underflow();

    const std::uint8_t* pos_;
    const std::uint8_t* end_;
};

DecodeStatus wire_type_mismatch(WireType expected, WireType actual);

// Checks the wire type of a declared field.
inline DecodeStatus check_wire_type(WireType expected, WireType actual) {
    if (expected == actual) return {};
    return wire_type_mismatch(expected, actual);
}

// Strict UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
bool is_valid_utf8(std::string_view text);

inline constexpr std::string_view kInvalidUtf8 = "invalid string value: data is not UTF-8 encoded";

}  // namespace vudo_google_proto
