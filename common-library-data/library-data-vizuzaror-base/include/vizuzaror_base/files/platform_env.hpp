#pragma once
// The process environment and the process itself.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "vizuzaror_base/errors/crate_error.hpp"

namespace vizuzaror_base {

// Environment variables. Every read and write of these operations holds one process-wide lock,
// since the C library's setenv may move the environment under a concurrent getenv.
struct CrossedEnv {
    // Every variable, ordered by name; a value that is not UTF-8 has its bad bytes replaced.
    static CrateResult<std::map<std::string, std::string>> env_vector();
    // The value unchanged, or "env not found error: " with the name and why (absent, not UTF-8).
    static CrateResult<std::string> get_env(std::string_view name);
    // Sets or replaces a variable. A name that is empty or holds '=' or a zero character, or a
    // value that holds a zero character, is not a variable and is ignored.
    static void set_env(std::string_view name, std::string_view value);
};

struct CrossedProcess {
    static std::uint32_t process_id();
    // The byte count rounded up to a multiple of 8; a count with no such multiple in 64 bits is
    // an error.
    static CrateResult<std::uint64_t> size_bus_fixed(std::uint64_t n);
};

}  // namespace vizuzaror_base
