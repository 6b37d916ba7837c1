#pragma once
// Random tags that never repeat within a process, and the random-letter filler.

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vizuzaror_base {

// The process-wide tag list, in the registry: the 2,704 two-letter words over the letter order
// a, A, b, B, ... z, Z, each with a use counter that only grows.
struct CrossedRandomLetter {
    static constexpr std::string_view kFullTypeName =
        "crate_vizuzaror_base::common::crossed_shared_vizuzaror_base::crossed_system_time::"
        "crossed_time_string::CrossedRandomLetter";
    static constexpr std::size_t kWordCount = 52 * 52;

    std::vector<std::string> m_words;
    std::unique_ptr<std::atomic<std::uint64_t>[]> m_use_counts;

    static CrossedRandomLetter make();
};

// The process-wide letter set of the filler, in the registry: for i from 0 to 25 the lower-case
// and upper-case letter number i and, for i below 10, the digit i.
struct CrossedLetterVector {
    static constexpr std::string_view kFullTypeName =
        "crate_vizuzaror_base::common::crossed_shared_vizuzaror_base::crossed_system_time::"
        "crossed_time_deprecated_string::CrossedLetterVector";
    std::vector<std::uint8_t> m_letters;

    static CrossedLetterVector make();
};

struct CrossedTimeDeprecatedString {
    // Fills the bytes with letters drawn without replacement from a bag of the 62, refilled
    // whenever it runs empty; every call starts with a full bag.
    static void random_u8_mut_slice(std::span<std::uint8_t> bytes);
};

}  // namespace vizuzaror_base
