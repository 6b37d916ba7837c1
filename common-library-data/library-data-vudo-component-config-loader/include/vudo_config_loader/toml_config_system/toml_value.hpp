#pragma once
// A TOML value read from a configuration file, of whatever kind the file gave it: string,
// integer, float, boolean, date-time (in TOML's own text form), array or table (keys in
// ascending byte order).

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace vudo_config_loader {

struct TomlValue;
using TomlArray = std::vector<TomlValue>;
using TomlTable = std::map<std::string, TomlValue>;

// An offset or local date-time, a local date or a local time, as TOML writes it.
struct TomlDateTime {
    std::string m_text;
    friend bool operator==(const TomlDateTime&, const TomlDateTime&) = default;
};

struct TomlValue {
    std::variant<std::string, std::int64_t, double, bool, TomlDateTime, TomlArray, TomlTable>
        m_value;

    // The value as one text: a string unchanged; an integer in decimal; a float in the shortest
    // decimal form that reads back to it, without a fractional part when it is whole; "true" or
    // "false"; a date-time in its TOML form; an array or table as its compact debug form with
    // every run of white space made one blank and the ends trimmed.
    std::string tag_text() const;
    // Strings quoted, numbers, booleans and date-times as they read, arrays in square brackets,
    // tables as quoted keys and values in braces.
    std::string debug_text(bool pretty) const;

    friend bool operator==(const TomlValue&, const TomlValue&) = default;
};

}  // namespace vudo_config_loader
