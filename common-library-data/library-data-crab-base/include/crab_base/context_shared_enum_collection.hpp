#pragma once
// The four process settings that a process passes on to every child process it starts.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace crab_base {

enum class ContextSharedEnumCollection : std::uint8_t {
    ConsoleLogEnabled = 0,
    LogDirectorySuffix = 1,
    LogLevelFilter = 2,
    RootDirectoryPath = 3,
};

struct ContextSharedEnumCollectionMethod {
    // The four settings in their fixed order.
    static std::vector<ContextSharedEnumCollection> default_enum_vector();
    // The setting's key: "console-log", "log-directory-suffix", "log-level", "rooting-directory".
    static std::string_view console_key(ContextSharedEnumCollection setting);
    // "--", the key, "=" and this process's value of the setting as it prints on a command line.
    static std::string default_element_argument_key_value(ContextSharedEnumCollection setting);
    // The arguments of all four settings, in order: what a launcher puts first on a child's line.
    static std::vector<std::string> default_element_argument_vector();
};

}  // namespace crab_base
