#pragma once
// The four record counters. The two global ones are registry elements (framework_elements.hpp),
// so that every library of a process that shares the host's registry counts into them; the two
// plugin ones belong to this library alone. Each starts at 0, and a record shows the value
// before its own step.

#include <cstdint>

namespace vizuzaror_base {

// The values one record shows.
struct LoggerIdentValues {
    std::uint64_t global_ident = 0;
    std::uint64_t global_visible_ident = 0;
    std::uint64_t plugin_ident = 0;
    std::uint64_t plugin_visible_ident = 0;
};

struct LoggerIdent {
    // Steps global ident and plugin ident and stores their values before the step.
    static void advance_ident(LoggerIdentValues& values);
    // Steps global visible ident and plugin visible ident and stores their values before the step.
    static void advance_visible_ident(LoggerIdentValues& values);
};

}  // namespace vizuzaror_base
