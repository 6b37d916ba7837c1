#pragma once
// The compact binary form of hub packets: fixed-width little-endian values, u64 lengths and
// counts, a one-byte presence tag before every optional field and oneof, a u32 alternative
// index (declaration position) before a oneof's value, fields in the JSON key order, no tags
// for fields that are always present.

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vudo_google_proto/indirect.hpp"
#include "vudo_google_proto/kinds.hpp"
#include "vudo_google_proto/optional.hpp"
#include "vudo_google_proto/wire.hpp"

namespace vudo_google_proto {

using CompactStatus = std::expected<void, std::string>;

inline std::unexpected<std::string> compact_fail(std::string description) {
    return std::unexpected(std::move(description));
}

class CompactWriter {
  public:
    explicit CompactWriter(std::vector<std::uint8_t>& out) : out_(out) {}
    template <class U>
    void fixed(U v) {
        for (std::size_t i = 0; i < sizeof(U); ++i)
            out_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void bytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const std::uint8_t*>(data);
        out_.insert(out_.end(), p, p + size);
    }

  private:
    std::vector<std::uint8_t>& out_;
};

class CompactReader {
  public:
    explicit CompactReader(std::span<const std::uint8_t> data) : data_(data) {}
    std::size_t remaining() const { return data_.size() - pos_; }
    template <class U>
    CompactStatus fixed(U& v) {
        if (remaining() < sizeof(U)) return end_of_input();
        v = 0;
        for (std::size_t i = 0; i < sizeof(U); ++i)
            v |= static_cast<U>(static_cast<U>(data_[pos_ + i]) << (8 * i));
        pos_ += sizeof(U);
        return {};
    }
    // A u64 length of bytes that must all be there.
    CompactStatus delimited(std::span<const std::uint8_t>& out);
    // A u64 element count, checked against what the remaining bytes can hold before anything
    // is allocated: elements of `min_element_len` bytes at least, or, for elements that take no
    // bytes, a fixed bound.
    CompactStatus count(std::size_t min_element_len, std::size_t& out);
    // A presence tag: 0 or 1.
    CompactStatus tag(bool& present);

    static CompactStatus end_of_input();

  private:
    std::span<const std::uint8_t> data_;
    std::size_t pos_ = 0;
};

namespace compact_field {

// The least bytes of one value of a scalar type.
template <class V>
constexpr std::size_t fixed_value_len() {
    if constexpr (std::is_same_v<V, bool>) {
        return 1;
    } else if constexpr (std::is_arithmetic_v<V>) {
        return sizeof(V);
    } else {
        return 8;  // the length of a string or byte string
    }
}
template <class K>
constexpr std::size_t fixed_len() {
    return fixed_value_len<typename K::Value>();
}

// Scalar fields by their value type (bool, the four integer types, float, double, string and
// bytes): every kind held in one type has one compact form. Defined for those types only, in
// the library, so that a message's source instantiates none of them per field.
template <class V>
std::size_t len_one(const V& v);
template <class V>
void write_one(CompactWriter& w, const V& v);
template <class V>
CompactStatus read_one(CompactReader& r, V& v);
template <class V>
std::size_t len_opt(const std::optional<V>& v);
template <class V>
void write_opt(CompactWriter& w, const std::optional<V>& v);
template <class V>
CompactStatus read_opt(CompactReader& r, std::optional<V>& v);
template <class V>
std::size_t len_rep(const std::vector<V>& v);
template <class V>
void write_rep(CompactWriter& w, const std::vector<V>& v);
template <class V>
CompactStatus read_rep(CompactReader& r, std::vector<V>& v);

template <class M>
std::size_t len_msg(const M& m) {
    return deref(m).compact_len();
}
template <class M>
void write_msg(CompactWriter& w, const M& m) {
    deref(m).compact_write(w);
}
// `depth` is the nesting budget of the message that holds the field.
template <class M>
CompactStatus read_msg(CompactReader& r, M& m, std::uint32_t depth) {
    if (depth == 0) return compact_fail("recursion limit reached");
    using Plain = std::remove_cvref_t<decltype(deref(m))>;
    return Plain::compact_read(r, deref(m), depth - 1);
}
template <class M>
std::size_t len_opt_msg(const Optional<M>& m) {
    return 1 + (m ? len_msg(*m) : 0);
}
template <class M>
void write_opt_msg(CompactWriter& w, const Optional<M>& m) {
    w.fixed<std::uint8_t>(m ? 1 : 0);
    if (m) write_msg(w, *m);
}
template <class M>
CompactStatus read_opt_msg(CompactReader& r, Optional<M>& m, std::uint32_t depth) {
    bool present = false;
    if (auto st = r.tag(present); !st) return st;
    if (!present) {
        m.reset();
        return {};
    }
    M value{};
    if (auto st = read_msg(r, value, depth); !st) return st;
    m = std::move(value);
    return {};
}
template <class M>
std::size_t len_rep_msg(const std::vector<M>& v) {
    std::size_t n = 8;
    for (const auto& e : v) n += len_msg(e);
    return n;
}
template <class M>
void write_rep_msg(CompactWriter& w, const std::vector<M>& v) {
    w.fixed<std::uint64_t>(v.size());
    for (const auto& e : v) write_msg(w, e);
}
template <class M>
CompactStatus read_rep_msg(CompactReader& r, std::vector<M>& v, std::uint32_t depth) {
    std::size_t n = 0;
    if (auto st = r.count(M::kCompactMinLen, n); !st) return st;
    v.clear();
    for (std::size_t i = 0; i < n; ++i) {
        M value{};
        if (auto st = read_msg(r, value, depth); !st) return st;
        v.push_back(std::move(value));
    }
    return {};
}

// A oneof's presence tag and alternative index; `index` stays empty when the oneof is absent.
CompactStatus read_oneof_index(CompactReader& r, std::uint32_t alternatives,
                               std::optional<std::uint32_t>& index);

}  // namespace compact_field
}  // namespace vudo_google_proto
