#pragma once
// What every generated message offers beyond its fields, written once for all of them.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "vizuzaror_base/errors/crate_error.hpp"
#include "vudo_google_proto/compact_form.hpp"
#include "vudo_google_proto/debug_text.hpp"
#include "vudo_google_proto/field_wire.hpp"
#include "vudo_google_proto/json_form.hpp"
#include "vudo_google_proto/message_api.hpp"
#include "vudo_google_proto/type_facts.hpp"

namespace vudo_google_proto {

// One measuring pass records every nested length; the write pass then fills a buffer of exactly
// the encoded length through a pointer.
template <class M>
void encode_message(const M& m, std::vector<std::uint8_t>& out) {
    LengthTape tape;
    const std::size_t len = m.measure(tape);
    const std::size_t start = out.size();
    out.resize(start + len);
    WireWriter w(out.data() + start, tape.data());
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
    m.m_carried.start();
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

// Every reader of a message type builds the message in place in its result through this one
// function, so that a type's construction, destruction and result are written once however
// many readers it has; each reader's work on its input comes in as `fill`.
using FillMessage = CrateResult<void> (*)(void* m, const void* input);

template <class M>
[[gnu::noinline]] CrateResult<M> build_message(FillMessage fill, const void* input) {
    CrateResult<M> out;  // holds a default-built M
    if (auto st = fill(&*out, input); !st) out = std::unexpected(std::move(st.error()));
    return out;
}

template <class M>
CrateResult<void> fill_from_wire(void* m, const void* input) {
    const auto& bytes = *static_cast<const std::span<const std::uint8_t>*>(input);
    if (auto st = merge_message(*static_cast<M*>(m), bytes); !st)
        return std::unexpected(decode_crate_error(st.error()));
    return {};
}

template <class M>
CrateResult<M> decode_message(std::span<const std::uint8_t> bytes) {
    return build_message<M>(&fill_from_wire<M>, &bytes);
}

template <class M>
Json message_to_json(const M& m) {
    Json j;
    m.json_write(j);
    return j;
}

// The JSON and compact readers of every message meet in these, compiled once in the library;
// each message adds only its own reader, as `read`.
using JsonReadInto = JsonStatus (*)(const Json& j, void* m);
using CompactReadInto = CompactStatus (*)(CompactReader& r, void* m, std::uint32_t depth);
struct JsonInput {
    const Json* json;
    JsonReadInto read;
};
struct JsonTextInput {
    std::string_view text;
    JsonReadInto read;
};
// Bytes after the message are ignored.
struct CompactInput {
    std::span<const std::uint8_t> bytes;
    CompactReadInto read;
};
CrateResult<void> fill_from_json(void* m, const void* input);
CrateResult<void> fill_from_json_text(void* m, const void* input);
CrateResult<void> fill_from_compact(void* m, const void* input);

template <class M>
JsonStatus json_read_into(const Json& j, void* m) {
    return M::json_read(j, *static_cast<M*>(m));
}
template <class M>
CompactStatus compact_read_into(CompactReader& r, void* m, std::uint32_t depth) {
    return M::compact_read(r, *static_cast<M*>(m), depth);
}

template <class M>
CrateResult<M> message_from_json(const Json& j) {
    const JsonInput input{&j, &json_read_into<M>};
    return build_message<M>(&fill_from_json, &input);
}

template <class M>
CrateResult<M> message_from_json_text(std::string_view text) {
    const JsonTextInput input{text, &json_read_into<M>};
    return build_message<M>(&fill_from_json_text, &input);
}

template <class M>
std::vector<std::uint8_t> message_to_compact(const M& m) {
    std::vector<std::uint8_t> out;
    out.reserve(m.compact_len());
    CompactWriter w(out);
    m.compact_write(w);
    return out;
}

template <class M>
CrateResult<M> message_from_compact(std::span<const std::uint8_t> bytes) {
    const CompactInput input{bytes, &compact_read_into<M>};
    return build_message<M>(&fill_from_compact, &input);
}

}  // namespace vudo_google_proto

// The definitions of the operations that VUDO_PROTO_MESSAGE_API declares, for the generated
// source of T.
#define VUDO_PROTO_MESSAGE_API_DEFINITIONS(T)                                                \
    std::vector<std::uint8_t> T::encode_to_vec() const {                                     \
        return ::vudo_google_proto::encode_message(*this);                                   \
    }                                                                                        \
    void T::encode(std::vector<std::uint8_t>& out) const {                                   \
        ::vudo_google_proto::encode_message(*this, out);                                     \
    }                                                                                        \
    ::vudo_google_proto::CrateResult<T> T::decode(std::span<const std::uint8_t> bytes) {     \
        return ::vudo_google_proto::decode_message<T>(bytes);                                \
    }                                                                                        \
    ::vudo_google_proto::CrateResult<void> T::merge(std::span<const std::uint8_t> bytes) {   \
        T next = *this;                                                                      \
        if (auto st = ::vudo_google_proto::merge_message(next, bytes); !st) {                \
            return std::unexpected(::vudo_google_proto::decode_crate_error(st.error()));     \
        }                                                                                    \
        *this = std::move(next);                                                             \
        return {};                                                                           \
    }                                                                                        \
    ::vudo_google_proto::Json T::to_json() const {                                           \
        return ::vudo_google_proto::message_to_json(*this);                                  \
    }                                                                                        \
    ::vudo_google_proto::CrateResult<T> T::from_json(const ::vudo_google_proto::Json& j) {   \
        return ::vudo_google_proto::message_from_json<T>(j);                                 \
    }                                                                                        \
    std::string T::to_json_text() const {                                                    \
        return ::vudo_google_proto::json_text(to_json(), false);                             \
    }                                                                                        \
    std::string T::to_json_pretty() const {                                                  \
        return ::vudo_google_proto::json_text(to_json(), true);                              \
    }                                                                                        \
    ::vudo_google_proto::CrateResult<T> T::from_json_text(std::string_view text) {           \
        return ::vudo_google_proto::message_from_json_text<T>(text);                         \
    }                                                                                        \
    std::vector<std::uint8_t> T::compact_to_vec() const {                                    \
        return ::vudo_google_proto::message_to_compact(*this);                               \
    }                                                                                        \
    ::vudo_google_proto::CrateResult<T> T::compact_decode(std::span<const std::uint8_t> b) { \
        return ::vudo_google_proto::message_from_compact<T>(b);                              \
    }                                                                                        \
    std::string T::debug_text() const { return debug_render(false); }                        \
    std::string T::debug_text_pretty() const { return debug_render(true); }
