/*
 * Each kind pairs an in-memory type with static functions that measure, write and read one value's
 * payload, leaving the field key to the `wire_field` templates that take the kind as `K`. Those
 * templates compare `kWire` with the incoming wire type before calling `read`. `len` must give
 * exactly the number of bytes `write` emits, because body lengths are summed from it and written
 * ahead of the bodies. The kinds hold no state; bases share the coding, and the structs derived
 * from them fix the types.
 */
#pragma once
// Scalar field kinds: the in-memory type of each schema scalar type and its wire coding.

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "vudo_google_proto/wire.hpp"

namespace vudo_google_proto::kind {

// `kPackable` lets `merge_rep` accept a length-delimited run for a numeric kind; strings and byte
// strings are themselves length-delimited, so a run of them could not be told from one value.
template <class V, WireType W>
struct Base {
    using Value = V;
    static constexpr WireType kWire = W;
    // Numeric kinds may arrive packed in one length-delimited run.
    static constexpr bool kPackable = W != WireType::LengthDelimited;
};

template <class V>
struct VarintBase : Base<V, WireType::Varint> {
    static std::uint64_t to_wire(V v) {
        if constexpr (std::is_signed_v<V>) {
            // Widening through int64 extends the sign, so an int32 of -1 becomes 64 one bits and
            // takes ten varint bytes, the same as an int64 of -1.
            return static_cast<std::uint64_t>(static_cast<std::int64_t>(v));
        } else {
            return static_cast<std::uint64_t>(v);
        }
    }
    static std::size_t len(V v) { return varint_len(to_wire(v)); }
    static void write(WireWriter& w, V v) { w.varint(to_wire(v)); }
    static DecodeStatus read(WireReader& r, V& v) {
        std::uint64_t x = 0;
        if (auto st = r.read_varint(x); !st) return st;
        // 32-bit fields keep the low 32 bits without a range check.
        v = static_cast<V>(x);
        return {};
    }
};

struct Int32 : VarintBase<std::int32_t> {};
struct Int64 : VarintBase<std::int64_t> {};
struct UInt32 : VarintBase<std::uint32_t> {};
struct UInt64 : VarintBase<std::uint64_t> {};

struct Bool : Base<bool, WireType::Varint> {
    // One byte is enough because `write` emits only 0 or 1.
    static std::size_t len(bool) { return 1; }
    static void write(WireWriter& w, bool v) { w.varint(v ? 1 : 0); }
    static DecodeStatus read(WireReader& r, bool& v) {
        std::uint64_t x = 0;
        if (auto st = r.read_varint(x); !st) return st;
        // Any nonzero varint counts as true, so a received 2 is written back as 1.
        v = x != 0;
        return {};
    }
};

template <class V>
struct ZigZagBase : Base<V, WireType::Varint> {
    using U = std::make_unsigned_t<V>;
    static std::uint64_t to_wire(V v) {
        const auto s = static_cast<std::int64_t>(v);
        // `s >> 63` is all ones for a negative value and zero otherwise, so small magnitudes stay
        // short: 1 gives 2, -1 gives 1, -2 gives 3.
        return (static_cast<std::uint64_t>(s) << 1) ^ static_cast<std::uint64_t>(s >> 63);
    }
    static std::size_t len(V v) { return varint_len(to_wire(v)); }
    static void write(WireWriter& w, V v) { w.varint(to_wire(v)); }
    static DecodeStatus read(WireReader& r, V& v) {
        std::uint64_t x = 0;
        if (auto st = r.read_varint(x); !st) return st;
        const auto u = static_cast<U>(x);
        // The low bit selects the sign: `~(u & 1) + 1` is all ones when it is set, else zero. For
        // u = 3, 1 ^ all ones gives -2.
        v = static_cast<V>((u >> 1) ^ (~(u & 1) + 1));
        return {};
    }
};

struct SInt32 : ZigZagBase<std::int32_t> {};
struct SInt64 : ZigZagBase<std::int64_t> {};

// `Bits` must be an unsigned type of the same size as `V`, as `std::bit_cast` requires; the bit
// pattern is carried over without numeric conversion.
template <class V, class Bits, WireType W>
struct FixedBase : Base<V, W> {
    static std::size_t len(V) { return sizeof(Bits); }
    static void write(WireWriter& w, V v) {
        const auto bits = std::bit_cast<Bits>(v);
        if constexpr (sizeof(Bits) == 4) {
            w.fixed32(bits);
        } else {
            w.fixed64(bits);
        }
    }
    static DecodeStatus read(WireReader& r, V& v) {
        Bits bits = 0;
        DecodeStatus st;
        if constexpr (sizeof(Bits) == 4) {
            st = r.read_fixed32(bits);
        } else {
            st = r.read_fixed64(bits);
        }
        // A failed read leaves `v` as it was.
        if (st) v = std::bit_cast<V>(bits);
        return st;
    }
};

struct Fixed32 : FixedBase<std::uint32_t, std::uint32_t, WireType::ThirtyTwoBit> {};
struct SFixed32 : FixedBase<std::int32_t, std::uint32_t, WireType::ThirtyTwoBit> {};
struct Float : FixedBase<float, std::uint32_t, WireType::ThirtyTwoBit> {};
struct Fixed64 : FixedBase<std::uint64_t, std::uint64_t, WireType::SixtyFourBit> {};
struct SFixed64 : FixedBase<std::int64_t, std::uint64_t, WireType::SixtyFourBit> {};
struct Double : FixedBase<double, std::uint64_t, WireType::SixtyFourBit> {};

// There is no shared `read`, since text needs a check that raw bytes do not.
template <class V>
struct DelimitedBase : Base<V, WireType::LengthDelimited> {
    static std::size_t len(const V& v) { return delimited_len(v.size()); }
    static void write(WireWriter& w, const V& v) {
        w.varint(v.size());
        w.bytes(v.data(), v.size());
    }
};

struct String : DelimitedBase<std::string> {
    static DecodeStatus read(WireReader& r, std::string& v) {
        std::span<const std::uint8_t> body;
        if (auto st = r.read_delimited(body); !st) return st;
        const std::string_view text(reinterpret_cast<const char*>(body.data()), body.size());
        // The check comes before the assignment, so rejected text leaves `v` unchanged.
        if (!is_valid_utf8(text)) return decode_fail(std::string(kInvalidUtf8));
        v.assign(text);
        return {};
    }
};

struct Bytes : DelimitedBase<std::vector<std::uint8_t>> {
    static DecodeStatus read(WireReader& r, std::vector<std::uint8_t>& v) {
        std::span<const std::uint8_t> body;
        if (auto st = r.read_delimited(body); !st) return st;
        v.assign(body.begin(), body.end());
        return {};
    }
};

// An enum field: held and coded as int32; E names its values in debug texts.
template <class E>
struct Enum : Int32 {
    using EnumType = E;
};

}  // namespace vudo_google_proto::kind
