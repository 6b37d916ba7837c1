#pragma once
// Protocol-buffers coding of fields by label: required (always written), optional (written when
// set), repeated (one key per element, never packed), messages and oneof members.

#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "vudo_google_proto/indirect.hpp"
#include "vudo_google_proto/kinds.hpp"
#include "vudo_google_proto/optional.hpp"
#include "vudo_google_proto/wire.hpp"

namespace vudo_google_proto::wire_field {

// Adds the field's place to a failure.
inline DecodeStatus at(DecodeStatus st, std::string_view message, std::string_view field) {
    if (!st) st.error().push(message, field);
    return st;
}

template <class K>
std::size_t len_one(std::uint32_t tag, const typename K::Value& v) {
    return key_len(tag) + K::len(v);
}
template <class K>
void write_one(WireWriter& w, std::uint32_t tag, const typename K::Value& v) {
    w.key(tag, K::kWire);
    K::write(w, v);
}
template <class K>
std::size_t len_opt(std::uint32_t tag, const std::optional<typename K::Value>& v) {
    return v ? len_one<K>(tag, *v) : 0;
}
template <class K>
void write_opt(WireWriter& w, std::uint32_t tag, const std::optional<typename K::Value>& v) {
    if (v) write_one<K>(w, tag, *v);
}
template <class K>
std::size_t len_rep(std::uint32_t tag, const std::vector<typename K::Value>& v) {
    std::size_t n = 0;
    for (const auto& e : v) n += len_one<K>(tag, e);
    return n;
}
template <class K>
void write_rep(WireWriter& w, std::uint32_t tag, const std::vector<typename K::Value>& v) {
    for (const auto& e : v) write_one<K>(w, tag, e);
}

template <class K>
DecodeStatus merge_one(typename K::Value& v, WireType type, WireReader& r) {
    if (auto st = check_wire_type(K::kWire, type); !st) return st;
    return K::read(r, v);
}
template <class K>
DecodeStatus merge_opt(std::optional<typename K::Value>& v, WireType type, WireReader& r) {
    typename K::Value value{};
    if (auto st = merge_one<K>(value, type, r); !st) return st;
    v = std::move(value);
    return {};
}
template <class K>
DecodeStatus merge_rep(std::vector<typename K::Value>& v, WireType type, WireReader& r) {
    if constexpr (K::kPackable) {
        if (type == WireType::LengthDelimited) {
            std::size_t len = 0;
            if (auto st = r.read_length(len); !st) return st;
            const std::size_t limit = r.remaining() - len;
            while (r.remaining() > limit) {
                typename K::Value value{};
                if (auto st = K::read(r, value); !st) return st;
                v.push_back(value);
            }
            if (r.remaining() != limit) return decode_fail("delimited length exceeded");
            return {};
        }
    }
    typename K::Value value{};
    if (auto st = merge_one<K>(value, type, r); !st) return st;
    v.push_back(std::move(value));
    return {};
}

// Messages: key, exact body length, body. Measuring records the body's length on the tape, in
// the order in which writing takes it back.
template <class M>
std::size_t len_msg(std::uint32_t tag, const M& m, LengthTape& t) {
    const std::size_t slot = t.open();
    const std::size_t body = deref(m).measure(t);
    t.close(slot, body);
    return key_len(tag) + delimited_len(body);
}
template <class M>
void write_msg(WireWriter& w, std::uint32_t tag, const M& m) {
    w.key(tag, WireType::LengthDelimited);
    w.varint(w.next_length());
    deref(m).encode_raw(w);
}
template <class M>
std::size_t len_opt_msg(std::uint32_t tag, const Optional<M>& m, LengthTape& t) {
    return m ? len_msg(tag, *m, t) : 0;
}
template <class M>
void write_opt_msg(WireWriter& w, std::uint32_t tag, const Optional<M>& m) {
    if (m) write_msg(w, tag, *m);
}
template <class M>
std::size_t len_rep_msg(std::uint32_t tag, const std::vector<M>& v, LengthTape& t) {
    std::size_t n = 0;
    for (const auto& e : v) n += len_msg(tag, e, t);
    return n;
}
template <class M>
void write_rep_msg(WireWriter& w, std::uint32_t tag, const std::vector<M>& v) {
    for (const auto& e : v) write_msg(w, tag, e);
}

// Merges one length-delimited body into a message; `depth` is the nesting budget of the
// message that holds the field.
template <class M>
DecodeStatus merge_msg(M& held, WireType type, WireReader& r, std::uint32_t depth) {
    auto& m = deref(held);
    if (auto st = check_wire_type(WireType::LengthDelimited, type); !st) return st;
    if (depth == 0) return decode_fail("recursion limit reached");
    m.m_carried.start();
    std::size_t len = 0;
    if (auto st = r.read_length(len); !st) return st;
    const std::size_t limit = r.remaining() - len;
    while (r.remaining() > limit) {
        std::uint32_t tag = 0;
        WireType field_type{};
        if (auto st = r.read_key(tag, field_type); !st) return st;
        if (auto st = m.merge_field(tag, field_type, r, depth - 1); !st) return st;
    }
    if (r.remaining() != limit) return decode_fail("delimited length exceeded");
    return {};
}
template <class M>
DecodeStatus merge_opt_msg(Optional<M>& m, WireType type, WireReader& r, std::uint32_t depth) {
    if (!m) m.emplace();
    return merge_msg(*m, type, r, depth);
}
template <class M>
DecodeStatus merge_rep_msg(std::vector<M>& v, WireType type, WireReader& r, std::uint32_t depth) {
    M m{};
    if (auto st = merge_msg(m, type, r, depth); !st) return st;
    v.push_back(std::move(m));
    return {};
}

// Oneof members, by their position I in the oneof type V (a std::variant at V::Variant): a scalar
// member replaces what the oneof held; a message member merges into the held member of the same
// alternative, or else into a fresh default that replaces the held value only once its body
// decoded.
template <std::size_t I, class K, class V>
DecodeStatus merge_alt(Optional<V>& o, WireType type, WireReader& r) {
    std::variant_alternative_t<I, typename V::Variant> alt{};
    if (auto st = merge_one<K>(alt.value, type, r); !st) return st;
    o.emplace(std::in_place_index<I>, std::move(alt));
    return {};
}
template <std::size_t I, class V>
DecodeStatus merge_alt_msg(Optional<V>& o, WireType type, WireReader& r, std::uint32_t depth) {
    if (o && o->index() == I) return merge_msg(std::get<I>(*o).value, type, r, depth);
    std::variant_alternative_t<I, typename V::Variant> alt{};
    if (auto st = merge_msg(alt.value, type, r, depth); !st) return st;
    o.emplace(std::in_place_index<I>, std::move(alt));
    return {};
}

}  // namespace vudo_google_proto::wire_field
