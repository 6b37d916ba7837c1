#pragma once
// Segment names: "/", the creating process's identifier in upper-case hexadecimal (at least four
// digits), "-", a process-wide counter (at least two digits), "-", then random letters and
// digits, 16 bytes in all. The counter lives in the process registry, so every library of one
// process draws from it and names stay unique within the process; the process identifier keeps
// processes apart, which also lets a later process tell whose segment a name is.

#include <atomic>
#include <cstdint>
#include <optional>
#include <string_view>

#include "vudo_shared_memory/shared_memory_layout.hpp"

namespace vudo_shared_memory {

struct MemoryLinkName {
    static constexpr std::string_view kFullTypeName =
        "crate_vudo_component_shared_memory::common::memory_link_name::MemoryLinkName";

    std::atomic<std::int64_t> m_counter{0};

    // The registry element's first value: the counter at 0.
    static MemoryLinkName next_linking_prefix();
    // A new name: takes the next counter value of the process.
    static LinkName next_link_name();
    // The name for a process and counter value: the prefix cut to 16 bytes over random filler.
    static LinkName link_name_from(std::uint32_t process_id, std::int64_t counter);
    // The creating process of a name of this system's form ("/" included), or nothing when the
    // bytes are not such a name: 16 bytes, "/", 4 to 8 upper-case hexadecimal digits, "-", at
    // least two of them, then nothing or "-" and letters and digits (a prefix may be cut short).
    static std::optional<std::uint32_t> process_of_link_name(std::string_view name);
};

}  // namespace vudo_shared_memory
