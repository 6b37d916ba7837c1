#pragma once
// What every generated message offers beyond its fields, written once for all of them.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "vizuzaror_base/crate_error.hpp"
#include "vudo_google_proto/compact_form.hpp"
#include "vudo_google_proto/debug_text.hpp"
#include "vudo_google_proto/field_wire.hpp"
#include "vudo_google_proto/json_form.hpp"
#include "vudo_google_proto/type_facts.hpp"

namespace vudo_google_proto {

using vizuzaror_base::CrateError;
using vizuzaror_base::CrateResult;

template <class M>
void encode_message(const M& m, std::vector<std::uint8_t>& out) {
    out.reserve(out.size() + m.encoded_len());
    WireWriter w(out);
    m.encode_raw(w);
}

template <class M>
std::vector<std::uint8_t> encode_message(const M& m) {
    std::vector<std::uint8_t> out;
    encode_message(m, out);
    return out;
}

// Merges a whole input into an existing message with protocol-buffers merge semantics.
template <class M>
DecodeStatus merge_message(M& m, std::span<const std::uint8_t> bytes) {
    WireReader r(bytes);
    while (r.remaining() > 0) {
        std::uint32_t tag = 0;
        WireType type{};
        if (auto st = r.read_key(tag, type); !st) return st;
        if (auto st = m.merge_field(tag, type, r, kRecursionLimit); !st) return st;
    }
    return {};
}

// The error of a failed decode: one element holding the decoder's description.
inline CrateError decode_crate_error(const DecodeError& e) {
    return CrateError::from_str(e.text());
}

template <class M>
CrateResult<M> decode_message(std::span<const std::uint8_t> bytes) {
    M m{};
    if (auto st = merge_message(m, bytes); !st)
        return std::unexpected(decode_crate_error(st.error()));
    return m;
}

template <class M>
Json message_to_json(const M& m) {
    Json j;
    m.json_write(j);
    return j;
}

template <class M>
CrateResult<M> message_from_json(const Json& j) {
    M m{};
    if (auto st = M::json_read(j, m); !st)
        return std::unexpected(CrateError::from_str(st.error().text()));
    return m;
}

template <class M>
CrateResult<M> message_from_json_text(std::string_view text) {
    auto j = parse_json_text(text);
    if (!j) return std::unexpected(CrateError::from_str(j.error().text()));
    M m{};
    if (auto st = M::json_read(*j, m); !st)
        return std::unexpected(CrateError::from_str(st.error().placed_in(text, *j).text()));
    return m;
}

template <class M>
std::vector<std::uint8_t> message_to_compact(const M& m) {
    std::vector<std::uint8_t> out;
    out.reserve(m.compact_len());
    CompactWriter w(out);
    m.compact_write(w);
    return out;
}

// Bytes after the message are ignored.
template <class M>
CrateResult<M> message_from_compact(std::span<const std::uint8_t> bytes) {
    M m{};
    CompactReader r(bytes);
    if (auto st = M::compact_read(r, m, kRecursionLimit); !st)
        return std::unexpected(CrateError::from_str(st.error()));
    return m;
}

}  // namespace vudo_google_proto

// The public operations of a generated message type T, declared inside its struct.
#define VUDO_PROTO_MESSAGE_API(T)                                                                  \
    std::vector<std::uint8_t> encode_to_vec() const {                                              \
        return ::vudo_google_proto::encode_message(*this);                                         \
    }                                                                                              \
    void encode(std::vector<std::uint8_t>& out) const {                                            \
        ::vudo_google_proto::encode_message(*this, out);                                           \
    }                                                                                              \
    static ::vudo_google_proto::CrateResult<T> decode(std::span<const std::uint8_t> bytes) {       \
        return ::vudo_google_proto::decode_message<T>(bytes);                                      \
    }                                                                                              \
    ::vudo_google_proto::CrateResult<void> merge(std::span<const std::uint8_t> bytes) {            \
        T next = *this;                                                                            \
        if (auto st = ::vudo_google_proto::merge_message(next, bytes); !st) {                      \
            return std::unexpected(::vudo_google_proto::decode_crate_error(st.error()));           \
        }                                                                                          \
        *this = std::move(next);                                                                   \
        return {};                                                                                 \
    }                                                                                              \
    ::vudo_google_proto::Json to_json() const {                                                    \
        return ::vudo_google_proto::message_to_json(*this);                                        \
    }                                                                                              \
    static ::vudo_google_proto::CrateResult<T> from_json(const ::vudo_google_proto::Json& j) {     \
        return ::vudo_google_proto::message_from_json<T>(j);                                       \
    }                                                                                              \
    std::string to_json_text() const { return ::vudo_google_proto::json_text(to_json(), false); }  \
    std::string to_json_pretty() const { return ::vudo_google_proto::json_text(to_json(), true); } \
    static ::vudo_google_proto::CrateResult<T> from_json_text(std::string_view text) {             \
        return ::vudo_google_proto::message_from_json_text<T>(text);                               \
    }                                                                                              \
    std::vector<std::uint8_t> compact_to_vec() const {                                             \
        return ::vudo_google_proto::message_to_compact(*this);                                     \
    }                                                                                              \
    static ::vudo_google_proto::CrateResult<T> compact_decode(std::span<const std::uint8_t> b) {   \
        return ::vudo_google_proto::message_from_compact<T>(b);                                    \
    }                                                                                              \
    std::string debug_text() const { return debug_render(false); }                                 \
    std::string debug_text_pretty() const { return debug_render(true); }
