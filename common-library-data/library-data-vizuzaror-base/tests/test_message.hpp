#pragma once
// A small message type written by hand in the shape of the generated ones: an optional varint
// field 1 "id", an optional text field 2 "name" and a repeated varint field 3 "values", with
// the wire codec, a strict decoder that names the field where it stopped, and a JSON mapping.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vizuzaror_base/errors/crate_error.hpp"

namespace test_message {

using vizuzaror_base::CrateError;
using vizuzaror_base::CrateResult;

struct TestMessage {
    std::optional<std::uint64_t> id;
    std::optional<std::string> name;
    std::vector<std::uint64_t> values;

    static constexpr std::string_view kFullTypeName = "crate_test::test_message::TestMessage";

    friend bool operator==(const TestMessage&, const TestMessage&) = default;

    std::vector<std::uint8_t> encode_to_vec() const {
        std::vector<std::uint8_t> out;
        out.reserve(encoded_len());
        if (id) {
            out.push_back(0x08);
            put_varint(out, *id);
        }
        if (name) {
            out.push_back(0x12);
            put_varint(out, name->size());
            out.insert(out.end(), name->begin(), name->end());
        }
        for (std::uint64_t v : values) {
            out.push_back(0x18);
            put_varint(out, v);
        }
        return out;
    }

    std::size_t encoded_len() const {
        std::size_t n = 0;
        if (id) n += 1 + varint_len(*id);
        if (name) n += 1 + varint_len(name->size()) + name->size();
        for (std::uint64_t v : values) n += 1 + varint_len(v);
        return n;
    }

    static CrateResult<TestMessage> decode(std::span<const std::uint8_t> bytes) {
        TestMessage m;
        std::size_t at = 0;
        while (at < bytes.size()) {
            const auto tag = take_varint(bytes, at);
            if (!tag) return fail("tag");
            switch (*tag) {
                case 0x08:
                    if (!(m.id = take_varint(bytes, at))) return fail("id");
                    break;
                case 0x12: {
                    const auto len = take_varint(bytes, at);
                    if (!len || *len > bytes.size() - at) return fail("name");
                    m.name = std::string(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                         bytes.begin() + static_cast<std::ptrdiff_t>(at + *len));
                    at += *len;
                    break;
                }
                case 0x18: {
                    const auto v = take_varint(bytes, at);
                    if (!v) return fail("values");
                    m.values.push_back(*v);
                    break;
                }
                default:
                    return fail("unknown tag " + std::to_string(*tag));
            }
        }
        return m;
    }

    nlohmann::ordered_json to_json() const {
        nlohmann::ordered_json json = nlohmann::ordered_json::object();
        json["id"] = id ? nlohmann::ordered_json(*id) : nlohmann::ordered_json(nullptr);
        json["name"] = name ? nlohmann::ordered_json(*name) : nlohmann::ordered_json(nullptr);
        json["values"] = values;
        return json;
    }

    static CrateResult<TestMessage> from_json(const nlohmann::ordered_json& json) {
        if (!json.is_object())
            return std::unexpected(CrateError::from_str("TestMessage: not an object"));
        if (!json.contains("values")) {
            return std::unexpected(CrateError::from_str("missing field `values`"));
        }
        TestMessage m;
        try {
            if (json.contains("id") && !json["id"].is_null())
                m.id = json["id"].get<std::uint64_t>();
            if (json.contains("name") && !json["name"].is_null())
                m.name = json["name"].get<std::string>();
            m.values = json["values"].get<std::vector<std::uint64_t>>();
        } catch (const std::exception& e) {
            return std::unexpected(CrateError::from_str(e.what()));
        }
        return m;
    }

  private:
    static CrateResult<TestMessage> fail(const std::string& field) {
        return std::unexpected(
            CrateError::from_str("failed to decode message TestMessage at field " + field));
    }

    static void put_varint(std::vector<std::uint8_t>& out, std::uint64_t v) {
        for (; v >= 0x80; v >>= 7) out.push_back(static_cast<std::uint8_t>(v | 0x80));
        out.push_back(static_cast<std::uint8_t>(v));
    }

    static std::size_t varint_len(std::uint64_t v) {
        std::size_t n = 1;
        for (; v >= 0x80; v >>= 7) ++n;
        return n;
    }

    static std::optional<std::uint64_t> take_varint(std::span<const std::uint8_t> bytes,
                                                    std::size_t& at) {
        std::uint64_t v = 0;
        for (int shift = 0; shift < 64 && at < bytes.size(); shift += 7) {
            const std::uint8_t b = bytes[at++];
            v |= static_cast<std::uint64_t>(b & 0x7F) << shift;
            if (!(b & 0x80)) return v;
        }
        return std::nullopt;
    }
};

// A record without names of its own, mapped through nlohmann's conversion functions.
struct PlainRecord {
    static constexpr std::string_view kFullTypeName = "crate_test::test_message::PlainRecord";
    std::string m_env_key;
    std::vector<std::string> m_source;
    friend bool operator==(const PlainRecord&, const PlainRecord&) = default;
};

inline void to_json(nlohmann::ordered_json& json, const PlainRecord& r) {
    json = nlohmann::ordered_json{{"m_env_key", r.m_env_key}, {"m_source", r.m_source}};
}

inline void from_json(const nlohmann::ordered_json& json, PlainRecord& r) {
    json.at("m_env_key").get_to(r.m_env_key);
    json.at("m_source").get_to(r.m_source);
}

}  // namespace test_message
