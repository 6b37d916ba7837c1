#pragma once
// Reading error chains in tests: position texts are matched by their source file, never by line.

#include <cctype>
#include <optional>
#include <string>
#include <string_view>

#include "vizuzaror_base/errors/crate_error.hpp"

namespace positioned_text {

// The message of "<source>:<line>, <message>", or nothing when the text does not begin so.
inline std::optional<std::string> message_after(std::string_view text, std::string_view source) {
    if (!text.starts_with(source) || text.size() <= source.size() || text[source.size()] != ':')
        return std::nullopt;
    std::size_t at = source.size() + 1;
    const std::size_t digits = at;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) ++at;
    if (at == digits || text.substr(at, 2) != ", ") return std::nullopt;
    return std::string(text.substr(at + 2));
}

// The text of one element of a chain (a nested chain gives its compact form).
inline std::string element(const vizuzaror_base::CrateError& error, std::size_t index) {
    if (index >= error.size()) return "<no element " + std::to_string(index) + ">";
    return error.elements()[index]->debug_text(false);
}

// A nested chain held as one element.
inline const vizuzaror_base::CrateError* nested(const vizuzaror_base::CrateError& error,
                                                std::size_t index) {
    if (index >= error.size()) return nullptr;
    return dynamic_cast<const vizuzaror_base::CrateError*>(error.elements()[index].get());
}

}  // namespace positioned_text
