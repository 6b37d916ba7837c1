#pragma once
// Messages and JSON-mapped values through text-only channels (command-line arguments, WebSocket
// upgrade paths, console lines, setting values): a message as its wire encoding and as the
// URL-safe text of that encoding, a JSON-mapped value as the URL-safe text of its pretty JSON.
// Nothing is compressed: the URL-safe text is always twice as long as the bytes it carries.

#include <concepts>
#include <cstdint>
#include <ranges>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vizuzaror_base/errors/crate_error.hpp"
#include "vizuzaror_base/errors/source_path.hpp"
#include "vizuzaror_base/texts/json_text.hpp"
#include "vizuzaror_base/texts/url_safe_hex.hpp"

namespace vizuzaror_base {

// A protocol-buffers message type: an encoder that cannot fail and a decoder that keeps the
// defaults of fields missing from the bytes.
template <class T>
concept ProtoMessage = std::default_initializable<T> &&
                       requires(const T& message, std::span<const std::uint8_t> bytes) {
                           { message.encode_to_vec() } -> std::same_as<std::vector<std::uint8_t>>;
                           { T::decode(bytes) } -> std::same_as<CrateResult<T>>;
                       };

namespace detail {

CrateError proto_decode_failure(const CrateError& decode_error, std::string_view type_name,
                                std::size_t size);
// The failure of proto_from_compress_url_safe_string: the decoder's error wrapped as the
// library's revision writes it (FrameworkProfileChoice).
CrateError proto_compress_failure(std::string_view type_name, std::size_t size,
                                  const CrateError& decode_error);
CrateError serde_url_write_failure(const CrateError& inner);
CrateError serde_url_read_failure(std::string_view type_name, const JsonReadError& error);
// Fails for a text that cannot be an encoded message: empty or of odd length once percent-decoded.
CrateResult<void> check_message_argument(std::string_view text);
CrateError no_message_argument(std::string_view type_name);

}  // namespace detail

template <ProtoMessage T>
std::vector<std::uint8_t> proto_to_buffer_vector(const T& message) {
    return message.encode_to_vec();
}

template <ProtoMessage T>
CrateResult<T> proto_from_buffer_vector(std::span<const std::uint8_t> bytes) {
    auto message = T::decode(bytes);
    if (!message) {
        return std::unexpected(detail::proto_decode_failure(
            message.error(), TraitSourcePath<T>::struct_name(), bytes.size()));
    }
    return message;
}

template <ProtoMessage T>
std::string proto_to_compress_url_safe_string(const T& message) {
    return StringByteShip::from_byte_to_string_url_safe(message.encode_to_vec());
}

template <ProtoMessage T>
CrateResult<T> proto_from_compress_url_safe_string(std::string_view text) {
    auto bytes = StringByteShip::from_string_url_safe_to_byte(text);
    if (!bytes) return std::unexpected(std::move(bytes.error()));
    auto message = T::decode(*bytes);
    if (!message) {
        return std::unexpected(detail::proto_compress_failure(TraitSourcePath<T>::struct_name(),
                                                              bytes->size(), message.error()));
    }
    return message;
}

// One process argument read as a message: unlike proto_from_compress_url_safe_string, the empty
// text and a text of odd length are no message, so that scanning arguments never mistakes an
// empty or one-character argument for a default message.
template <ProtoMessage T>
CrateResult<T> proto_from_url_safe_argument(std::string_view text) {
    if (auto checked = detail::check_message_argument(text); !checked) {
        return std::unexpected(std::move(checked.error()));
    }
    return proto_from_compress_url_safe_string<T>(text);
}

// The first of the arguments that reads as a message; otherwise every argument's failure.
template <ProtoMessage T, std::ranges::input_range R>
    requires std::convertible_to<std::ranges::range_reference_t<const R>, std::string_view>
CrateResult<T> proto_from_first_url_safe_argument(const R& arguments) {
    CrateError failures = detail::no_message_argument(TraitSourcePath<T>::struct_name());
    for (const auto& argument : arguments) {
        auto message = proto_from_url_safe_argument<T>(std::string_view(argument));
        if (message) return message;
        failures = std::move(failures).err_back(std::move(message.error()));
    }
    return std::unexpected(std::move(failures));
}

template <JsonMapped T>
CrateResult<std::string> serde_to_compress_url_safe_string(const T& value) {
    auto text = pretty_string(value);
    if (!text) return std::unexpected(detail::serde_url_write_failure(text.error()));
    return StringByteShip::from_byte_to_string_url_safe(std::string_view(*text));
}

template <JsonMapped T>
CrateResult<T> serde_from_compress_url_safe_string(std::string_view text) {
    auto bytes = StringByteShip::from_string_url_safe_to_byte(text);
    if (!bytes) return std::unexpected(std::move(bytes.error()));
    auto value = detail::read_json_value<T>(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    if (!value) {
        return std::unexpected(detail::serde_url_read_failure(full_type_name<T>(), value.error()));
    }
    return std::move(*value);
}

}  // namespace vizuzaror_base
