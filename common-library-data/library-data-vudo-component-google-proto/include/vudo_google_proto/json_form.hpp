#pragma once
// The JSON form of messages: field names as keys, plain fields in declaration order and then
// the oneofs, null for an absent optional field or oneof, a oneof as a one-key object naming its
// alternative, enums and 64-bit integers as numbers, bytes as arrays of numbers. Readers take an
// object (keys in any order, unknown keys skipped) or an array of the values in key order.

#include <cstdint>
#include <expected>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vudo_google_proto/indirect.hpp"
#include "vudo_google_proto/json_value.hpp"
#include "vudo_google_proto/optional.hpp"

namespace vudo_google_proto {

// "invalid type: string \"x\", expected i32".
JsonError json_invalid_type(const Json& j, std::string_view expected);

// Parses JSON text strictly: whitespace around one value only, no key twice in one object, at
// most 128 levels of objects and arrays.
std::expected<Json, JsonError> parse_json_text(std::string_view text);

// Compact text (no whitespace) or the pretty form (four spaces per level).
std::string json_text(const Json& j, bool pretty);

namespace json_field {

// A float as the JSON number of its shortest decimal form, so that it reads back exactly.
Json float_value(float v);
Json double_value(double v);

JsonStatus read_integer(const Json& j, std::int64_t min, std::uint64_t max,
                        std::string_view expected, std::uint64_t& bits);
JsonStatus read_float(const Json& j, std::string_view expected, double& out);
JsonStatus read_bytes(const Json& j, std::vector<std::uint8_t>& out);

// The generated members reach the JSON value only through the functions below, all compiled
// once in the library: a message's source then instantiates none of the JSON library's
// templates per field, which made the JSON form the largest part of the generated code.

// out = {} / null / []; the value of `key` in an object (made null when new); out =
// {alternative: null} and that member's value; a new null element at the end of an array.
void start_object(Json& out);
void set_null(Json& out);
void start_array(Json& out);
Json& slot(Json& object, std::string_view key);
Json& alt_slot(Json& out, std::string_view alternative);
Json& append(Json& array);
bool is_null(const Json& j);
std::size_t array_size(const Json& array);
const Json& array_at(const Json& array, std::size_t index);

// The values of one message in JSON, by key or by position.
class Fields {
  public:
    static std::expected<Fields, JsonError> open(const Json& j, std::string_view struct_name,
                                                 std::size_t count);
    // The value of the field, or null when it is absent.
    const Json* at(std::size_t index, std::string_view key) const;
    // The message's own value.
    const Json& json() const { return *j_; }

  private:
    const Json* j_ = nullptr;
};

inline JsonStatus at_key(JsonStatus st, std::string_view key) {
    if (!st) st.error().push(key);
    return st;
}

// The field is missing from the message's value.
JsonStatus missing(const Fields& f, std::string_view key);

JsonStatus check_array(const Fields& f, const Json* j, std::string_view key);

// Scalar fields by their value type (bool, the four integer types, float, double, string and
// bytes): every kind held in one type has one JSON form, an enum's that of int32. Defined for
// those types only, in the library.
template <class V>
void write_value(Json& out, const V& v);
template <class V>
void write_opt(Json& out, const std::optional<V>& v);
template <class V>
void write_rep(Json& out, const std::vector<V>& v);
template <class V>
JsonStatus read_value(const Json& j, V& v);
template <class V>
JsonStatus read_req(const Fields& f, std::size_t i, std::string_view key, V& v);
template <class V>
JsonStatus read_opt(const Fields& f, std::size_t i, std::string_view key, std::optional<V>& v);
template <class V>
JsonStatus read_rep(const Fields& f, std::size_t i, std::string_view key, std::vector<V>& v);

template <class M>
void write_msg(Json& out, const M& m) {
    deref(m).json_write(out);
}
template <class M>
void write_opt_msg(Json& out, const Optional<M>& v) {
    if (v) {
        write_msg(out, *v);
    } else {
        set_null(out);
    }
}
template <class M>
void write_rep_msg(Json& out, const std::vector<M>& v) {
    start_array(out);
    for (const auto& e : v) write_msg(append(out), e);
}

template <class M>
JsonStatus read_msg(const Json& j, M& m) {
    using Plain = std::remove_cvref_t<decltype(deref(m))>;
    return Plain::json_read(j, deref(m));
}
template <class M>
JsonStatus read_req_msg(const Fields& f, std::size_t i, std::string_view key, M& m) {
    const Json* j = f.at(i, key);
    if (!j) return missing(f, key);
    return at_key(read_msg(*j, m), key);
}
template <class M>
JsonStatus read_opt_msg(const Fields& f, std::size_t i, std::string_view key, Optional<M>& m) {
    const Json* j = f.at(i, key);
    if (!j || is_null(*j)) {
        m.reset();
        return {};
    }
    M value{};
    if (auto st = at_key(read_msg(*j, value), key); !st) return st;
    m = std::move(value);
    return {};
}
template <class M>
JsonStatus read_rep_msg(const Fields& f, std::size_t i, std::string_view key, std::vector<M>& v) {
    const Json* j = f.at(i, key);
    if (auto st = check_array(f, j, key); !st) return st;
    v.clear();
    const std::size_t n = array_size(*j);
    for (std::size_t k = 0; k < n; ++k) {
        M value{};
        if (auto st = at_key(read_msg(array_at(*j, k), value), key); !st) return st;
        v.push_back(std::move(value));
    }
    return {};
}

// A oneof's value: absent or null (the oneof is then unset), or an object with exactly one key
// naming one of `alternatives`. On success `alt` is that key's position and `value` its value.
JsonStatus read_oneof(const Fields& f, std::size_t i, std::string_view key,
                      std::string_view type_name, std::span<const std::string_view> alternatives,
                      std::optional<std::size_t>& alt, const Json*& value);

}  // namespace json_field
}  // namespace vudo_google_proto
