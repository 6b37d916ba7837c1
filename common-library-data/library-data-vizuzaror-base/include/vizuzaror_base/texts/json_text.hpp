#pragma once
// JSON text of every value with a JSON mapping. The pretty layout (four spaces per level, members
// in the value's own order) is what people, logs, settings and records get; the compact layout
// (no white space) is the hub's packet encoding. The readers accept either layout, exactly one
// value, no duplicate member names and at most 128 levels of nesting.

#include <cstdint>
#include <exception>
#include <expected>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "vizuzaror_base/errors/crate_error.hpp"

namespace vizuzaror_base {

// A type that maps itself, as the generated message and record types do.
template <class T>
concept JsonMemberMapped = requires(const T& value, const nlohmann::ordered_json& json) {
    { value.to_json() } -> std::convertible_to<nlohmann::ordered_json>;
    { T::from_json(json) } -> std::same_as<CrateResult<T>>;
};

// Carries a member mapping's failure through nlohmann's conversions of containers.
class JsonMappingFailure : public std::exception {
  public:
    explicit JsonMappingFailure(CrateError error)
        : error_(std::move(error)), text_(error_.compact()) {}
    const char* what() const noexcept override { return text_.c_str(); }
    const CrateError& error() const { return error_; }

  private:
    CrateError error_;
    std::string text_;
};

}  // namespace vizuzaror_base

// Containers of self-mapping types (maps, vectors, optionals of messages) convert through this.
template <vizuzaror_base::JsonMemberMapped T>
struct nlohmann::adl_serializer<T, void> {
    static void to_json(nlohmann::ordered_json& json, const T& value) { json = value.to_json(); }
    static void from_json(const nlohmann::ordered_json& json, T& value) {
        auto mapped = T::from_json(json);
        if (!mapped) throw vizuzaror_base::JsonMappingFailure(std::move(mapped.error()));
        value = std::move(*mapped);
    }
};

namespace vizuzaror_base {

// Every type that maps itself or that nlohmann converts (numbers, texts, containers, JSON values,
// types with to_json/from_json functions for nlohmann::ordered_json).
template <class T>
concept JsonMapped = JsonMemberMapped<T> ||
                     (std::is_constructible_v<nlohmann::ordered_json, const T&> &&
                      requires(const nlohmann::ordered_json& json) { json.template get<T>(); });

namespace detail {

template <class T>
nlohmann::ordered_json json_of(const T& value) {
    if constexpr (JsonMemberMapped<T>) {
        return value.to_json();
    } else {
        return nlohmann::ordered_json(value);
    }
}

template <class T>
CrateResult<T> value_of_json(const nlohmann::ordered_json& json) {
    if constexpr (JsonMemberMapped<T>) {
        return T::from_json(json);
    } else {
        try {
            return json.template get<T>();
        } catch (const JsonMappingFailure& failure) {
            return std::unexpected(failure.error());
        } catch (const std::exception& e) {
            return std::unexpected(CrateError::from_str(e.what()));
        }
    }
}

// The templates hand their value to the text code through these erased calls.
using JsonMake = nlohmann::ordered_json (*)(const void* value);
using JsonFill = CrateResult<void> (*)(const nlohmann::ordered_json& json, void* out);

template <class T>
nlohmann::ordered_json make_json(const void* value) {
    return json_of(*static_cast<const T*>(value));
}

template <class T>
CrateResult<void> fill_value(const nlohmann::ordered_json& json, void* out) {
    auto value = value_of_json<T>(json);
    if (!value) return std::unexpected(std::move(value.error()));
    static_cast<std::optional<T>*>(out)->emplace(std::move(*value));
    return {};
}

// The JSON text of a value, or the writer's error in its detailed debug form.
std::expected<std::string, std::string> write_json_text(JsonMake make, const void* value,
                                                        bool pretty);

// Where and why reading stopped.
struct JsonReadError {
    std::string message;
    std::size_t line = 0;
    std::size_t column = 0;
    std::string detailed() const;
};

// Reads exactly one JSON value from the text and maps it into *out.
std::expected<void, JsonReadError> read_json_text(std::string_view text, JsonFill fill, void* out);

CrateResult<std::string> pretty_string_text(JsonMake make, const void* value);
CrateResult<std::string> serde_to_json_string_text(JsonMake make, const void* value);
CrateResult<std::vector<std::uint8_t>> serde_to_json_byte_vector_bytes(JsonMake make,
                                                                       const void* value);
CrateError serde_from_json_string_failure(const JsonReadError& error, std::string_view text);
CrateError serde_from_json_string_byte_failure(const JsonReadError& error, std::size_t size);

template <class T>
std::expected<T, JsonReadError> read_json_value(std::string_view text) {
    std::optional<T> out;
    if (auto read = read_json_text(text, &fill_value<T>, &out); !read) {
        return std::unexpected(std::move(read.error()));
    }
    return std::move(*out);
}

}  // namespace detail

// The pretty JSON text of the value.
template <JsonMapped T>
CrateResult<std::string> pretty_string(const T& value) {
    return detail::pretty_string_text(&detail::make_json<T>, &value);
}

// The same text as pretty_string.
template <JsonMapped T>
CrateResult<std::string> serde_to_json_string(const T& value) {
    return detail::serde_to_json_string_text(&detail::make_json<T>, &value);
}

// The compact JSON bytes of the value.
template <JsonMapped T>
CrateResult<std::vector<std::uint8_t>> serde_to_json_byte_vector(const T& value) {
    return detail::serde_to_json_byte_vector_bytes(&detail::make_json<T>, &value);
}

template <JsonMapped T>
CrateResult<T> serde_from_json_string(std::string_view text) {
    auto value = detail::read_json_value<T>(text);
    if (!value) return std::unexpected(detail::serde_from_json_string_failure(value.error(), text));
    return std::move(*value);
}

template <JsonMapped T>
CrateResult<T> serde_from_json_string_byte(std::span<const std::uint8_t> bytes) {
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    auto value = detail::read_json_value<T>(text);
    if (!value) {
        return std::unexpected(
            detail::serde_from_json_string_byte_failure(value.error(), bytes.size()));
    }
    return std::move(*value);
}

}  // namespace vizuzaror_base
