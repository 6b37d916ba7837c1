#pragma once
// The JSON form of messages: field names as keys, plain fields in declaration order and then
// the oneofs, null for an absent optional field or oneof, a oneof as a one-key object naming its
// alternative, enums and 64-bit integers as numbers, bytes as arrays of numbers. Readers take an
// object (keys in any order, unknown keys skipped) or an array of the values in key order.

#include <cmath>
#include <cstdint>
#include <expected>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vudo_google_proto/indirect.hpp"
#include "vudo_google_proto/json_value.hpp"
#include "vudo_google_proto/kinds.hpp"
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

template <class K>
Json write_value(const typename K::Value& v) {
    using V = typename K::Value;
    if constexpr (std::is_same_v<V, float>) {
        return float_value(v);
    } else if constexpr (std::is_same_v<V, double>) {
        return double_value(v);
    } else if constexpr (std::is_same_v<V, std::vector<std::uint8_t>>) {
        Json out = Json::array();
        for (auto b : v) out.push_back(b);
        return out;
    } else {
        return Json(v);
    }
}

template <class V>
constexpr std::string_view rust_name() {
    if constexpr (std::is_same_v<V, std::int32_t>) return "i32";
    if constexpr (std::is_same_v<V, std::int64_t>) return "i64";
    if constexpr (std::is_same_v<V, std::uint32_t>) return "u32";
    if constexpr (std::is_same_v<V, std::uint64_t>) return "u64";
    if constexpr (std::is_same_v<V, float>) return "f32";
    if constexpr (std::is_same_v<V, double>) return "f64";
    return "";
}

template <class K>
JsonStatus read_value(const Json& j, typename K::Value& v) {
    using V = typename K::Value;
    if constexpr (std::is_same_v<V, bool>) {
        if (!j.is_boolean()) return std::unexpected(json_invalid_type(j, "a boolean"));
        v = j.get<bool>();
        return {};
    } else if constexpr (std::is_same_v<V, std::string>) {
        if (!j.is_string()) return std::unexpected(json_invalid_type(j, "a string"));
        v = j.get<std::string>();
        return {};
    } else if constexpr (std::is_same_v<V, std::vector<std::uint8_t>>) {
        return read_bytes(j, v);
    } else if constexpr (std::is_floating_point_v<V>) {
        double d = 0;
        if (auto st = read_float(j, rust_name<V>(), d); !st) return st;
        v = static_cast<V>(d);
        return {};
    } else {
        std::uint64_t bits = 0;
        if (auto st = read_integer(j, static_cast<std::int64_t>(std::numeric_limits<V>::min()),
                                   static_cast<std::uint64_t>(std::numeric_limits<V>::max()),
                                   rust_name<V>(), bits);
            !st) {
            return st;
        }
        v = static_cast<V>(bits);
        return {};
    }
}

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

template <class M>
Json write_msg(const M& m) {
    Json out;
    deref(m).json_write(out);
    return out;
}

template <class M>
JsonStatus read_msg(const Json& j, M& m) {
    using Plain = std::remove_cvref_t<decltype(deref(m))>;
    return Plain::json_read(j, deref(m));
}

template <class K>
Json write_rep(const std::vector<typename K::Value>& v) {
    Json out = Json::array();
    for (const auto& e : v) out.push_back(write_value<K>(e));
    return out;
}
template <class M>
Json write_rep_msg(const std::vector<M>& v) {
    Json out = Json::array();
    for (const auto& e : v) out.push_back(write_msg(e));
    return out;
}
template <class K>
Json write_opt(const std::optional<typename K::Value>& v) {
    return v ? write_value<K>(*v) : Json(nullptr);
}
template <class M>
Json write_opt_msg(const Optional<M>& v) {
    return v ? write_msg(*v) : Json(nullptr);
}
// {"Alternative": value}
inline Json write_alt(std::string_view alt, Json value) {
    Json out = Json::object();
    out[std::string(alt)] = std::move(value);
    return out;
}

// The field is missing from the message's value.
JsonStatus missing(const Fields& f, std::string_view key);

template <class K>
JsonStatus read_req(const Fields& f, std::size_t i, std::string_view key, typename K::Value& v) {
    const Json* j = f.at(i, key);
    if (!j) return missing(f, key);
    return at_key(read_value<K>(*j, v), key);
}
template <class M>
JsonStatus read_req_msg(const Fields& f, std::size_t i, std::string_view key, M& m) {
    const Json* j = f.at(i, key);
    if (!j) return missing(f, key);
    return at_key(read_msg(*j, m), key);
}
template <class K>
JsonStatus read_opt(const Fields& f, std::size_t i, std::string_view key,
                    std::optional<typename K::Value>& v) {
    const Json* j = f.at(i, key);
    if (!j || j->is_null()) {
        v.reset();
        return {};
    }
    typename K::Value value{};
    if (auto st = at_key(read_value<K>(*j, value), key); !st) return st;
    v = std::move(value);
    return {};
}
template <class M>
JsonStatus read_opt_msg(const Fields& f, std::size_t i, std::string_view key, Optional<M>& m) {
    const Json* j = f.at(i, key);
    if (!j || j->is_null()) {
        m.reset();
        return {};
    }
    M value{};
    if (auto st = at_key(read_msg(*j, value), key); !st) return st;
    m = std::move(value);
    return {};
}

JsonStatus check_array(const Fields& f, const Json* j, std::string_view key);

template <class K>
JsonStatus read_rep(const Fields& f, std::size_t i, std::string_view key,
                    std::vector<typename K::Value>& v) {
    const Json* j = f.at(i, key);
    if (auto st = check_array(f, j, key); !st) return st;
    v.clear();
    for (const auto& e : *j) {
        typename K::Value value{};
        if (auto st = at_key(read_value<K>(e, value), key); !st) return st;
        v.push_back(std::move(value));
    }
    return {};
}
template <class M>
JsonStatus read_rep_msg(const Fields& f, std::size_t i, std::string_view key, std::vector<M>& v) {
    const Json* j = f.at(i, key);
    if (auto st = check_array(f, j, key); !st) return st;
    v.clear();
    for (const auto& e : *j) {
        M value{};
        if (auto st = at_key(read_msg(e, value), key); !st) return st;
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
