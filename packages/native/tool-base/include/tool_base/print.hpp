#pragma once
// The textual description of values (a string unchanged, a Boolean "true" or "false", a number
// in decimal) and `print`, which writes the descriptions joined by the separator and followed by
// the terminator, in one write.

#include <fmt/format.h>

#include <string>
#include <string_view>
#include <type_traits>

#include "tool_base/cli.hpp"

namespace tool_base {

template <class Value>
std::string describe(const Value& value) {
    if constexpr (std::is_same_v<Value, bool>)
        return value ? "true" : "false";
    else if constexpr (std::is_convertible_v<const Value&, std::string_view>)
        return std::string(std::string_view(value));
    else
        return fmt::format("{}", value);
}

struct PrintOptions {
    std::string_view separator = " ";
    std::string_view terminator = "\n";
    FileHandle* to = nullptr;  // standard output when none
};

template <class... Values>
void print(const PrintOptions& options, const Values&... values) {
    std::string text;
    bool first = true;
    ((text += (first ? "" : std::string(options.separator)) + describe(values), first = false),
     ...);
    text += options.terminator;
    (options.to ? *options.to : CLI::standardOutput()).write(text);
}

template <class... Values>
void print(FileHandle& to, const Values&... values) {
    print(PrintOptions{" ", "\n", &to}, values...);
}

}  // namespace tool_base
