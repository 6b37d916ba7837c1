/*
 * Makes names for shared memory segments and recognises them again. A name carries the creating
 * process's identifier and a running counter in hexadecimal, then filler, so a reader of the
 * segment directory can tell which process made it.
 */
#include "vudo_shared_memory/memory_link_name.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "vizuzaror_base/files/platform_env.hpp"
#include "vizuzaror_base/files/random_tag.hpp"
#include "vizuzaror_base/registry/global_ref_sync.hpp"

namespace vudo_shared_memory {

namespace {

bool is_upper_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }
bool is_alnum(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The length of the run of upper-case hexadecimal digits at `at`.
std::size_t hex_run(std::string_view text, std::size_t at) {
    std::size_t end = at;
    while (end < text.size() && is_upper_hex(text[end])) ++end;
    return end - at;
}

}  // namespace

MemoryLinkName MemoryLinkName::next_linking_prefix() { return MemoryLinkName{}; }

// The whole name is filled first and the prefix then written over its start. Process 4660 with
// counter 5 gives "/1234-05-" before the filler; a prefix longer than the name is cut.
LinkName MemoryLinkName::link_name_from(std::uint32_t process_id, std::int64_t counter) {
    LinkName name;
    vizuzaror_base::CrossedTimeDeprecatedString::random_u8_mut_slice(name);
    const std::string prefix = fmt::format("/{:04X}-{:02X}-", process_id, counter);
    std::copy_n(prefix.begin(), std::min(prefix.size(), name.size()), name.begin());
    return name;
}

// The process shares one counter, and the atomic increment gives concurrent callers different
// numbers.
LinkName MemoryLinkName::next_link_name() {
    const auto element = vizuzaror_base::GlobalRefSync::get_ref_sync_or_init<MemoryLinkName>(
        &MemoryLinkName::next_linking_prefix);
    return link_name_from(vizuzaror_base::CrossedProcess::process_id(),
                          element->m_counter.fetch_add(1));
}

std::optional<std::uint32_t> MemoryLinkName::process_of_link_name(std::string_view name) {
    if (name.size() != kLinkNameSize || name[0] != '/') return std::nullopt;
    const std::size_t process_digits = hex_run(name, 1);
    // Padding gives at least 4 digits and a 32-bit identifier has at most 8, so the sum below
    // can't overflow.
    if (process_digits < 4 || process_digits > 8) return std::nullopt;
    std::size_t at = 1 + process_digits;
    if (at == name.size() || name[at] != '-') return std::nullopt;
    ++at;
    const std::size_t counter_digits = hex_run(name, at);
    if (counter_digits < 2) return std::nullopt;
    at += counter_digits;
    // A long counter may fill the name to its end, leaving no second dash or filler to check.
    if (at < name.size()) {
        if (name[at] != '-') return std::nullopt;
        if (!std::all_of(name.begin() + static_cast<std::ptrdiff_t>(at) + 1, name.end(), is_alnum))
            return std::nullopt;
    }
    std::uint32_t process = 0;
    for (std::size_t i = 1; i <= process_digits; ++i) {
        const char c = name[i];
        // For "1A2B" the value runs 1, 26, 418, 6699.
        process = process * 16 + static_cast<std::uint32_t>(c <= '9' ? c - '0' : c - 'A' + 10);
    }
    return process;
}

}  // namespace vudo_shared_memory
