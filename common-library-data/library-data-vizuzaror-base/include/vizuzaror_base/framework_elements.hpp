#pragma once
// The registry elements of the logging, clock, random and record-store layers of this library:
// one of each per process, shared by every library once the host has handed over its registry.
// Each accessor only supplies the maker of the element's first value.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <vector>

namespace vizuzaror_base {

// Running number of the log records that reach the logger of any library; starts at 0.
struct GlobalLoggerIdent {
    static constexpr std::string_view kFullTypeName =
        "crate_vizuzaror_base::common::crossed_shared_vizuzaror_base::crossed_log_system::base_log:"
        ":"
        "GlobalLoggerIdent";
    std::atomic<std::uint64_t> m_global_ident{0};
    static std::shared_ptr<GlobalLoggerIdent> once_cell_global_logger_ident();
};

// Running number of the log records that pass the logger's source filter; starts at 0.
struct GlobalVisibleLoggerIdent {
    static constexpr std::string_view kFullTypeName =
        "crate_vizuzaror_base::common::crossed_shared_vizuzaror_base::crossed_log_system::base_log:"
        ":"
        "GlobalVisibleLoggerIdent";
    std::atomic<std::uint64_t> m_global_visible_ident{0};
    static std::shared_ptr<GlobalVisibleLoggerIdent> once_cell_global_visible_logger_ident();
};

// The process's start instant on the monotonic clock: the clock reading at the first request.
struct CrossedTimeString {
    static constexpr std::string_view kFullTypeName =
        "crate_vizuzaror_base::common::crossed_shared_vizuzaror_base::crossed_system_time::"
        "crossed_time_string::CrossedTimeString";
    std::chrono::steady_clock::time_point m_start_instant;
    static std::shared_ptr<CrossedTimeString> once_cell_crossed_time_string();
};

// Count of the seedings of per-thread random generators; starts at 0.
struct RngSeed {
    static constexpr std::string_view kFullTypeName =
        "crate_vizuzaror_base::common::crossed_shared_vizuzaror_base::crossed_system_random::"
        "crate_random::RngSeed";
    std::atomic<std::uint64_t> m_seed{0};
    static std::shared_ptr<RngSeed> once_cell_rng_seed();
};

// The 62 letters and digits of random byte texts: for i from 0 to 25 the lower-case letter i,
// the upper-case letter i and, for i below 10, the digit i (a, A, 0, b, B, 1, ... z, Z).
struct CrossedLetterVector {
    static constexpr std::string_view kFullTypeName =
        "crate_vizuzaror_base::common::crossed_shared_vizuzaror_base::crossed_system_random::"
        "crossed_random_letter::CrossedLetterVector";
    std::shared_ptr<const std::vector<std::uint8_t>> m_letter_vector;
    static std::shared_ptr<CrossedLetterVector> once_cell_letter_vector();
};

// One two-letter word of random tags and its use count.
struct CrossedRandomLetterWord {
    std::string m_word;
    std::atomic<std::uint64_t> m_count{0};
};

// All 2,704 ordered pairs of the 52 letters in the order aAbB ... zZ, the first letter in the
// outer order (aa, aA, ab, aB, ...), every count at 0.
struct CrossedRandomLetter {
    static constexpr std::string_view kFullTypeName =
        "crate_vizuzaror_base::common::crossed_shared_vizuzaror_base::crossed_system_random::"
        "crossed_random_letter::CrossedRandomLetter";
    std::vector<CrossedRandomLetterWord> m_random_letter;
    static std::shared_ptr<CrossedRandomLetter> once_cell_random_letter();
};

// The record store's last-save table: storage path to the Unix second of its last save.
struct GlobalFileSaveTime {
    std::shared_mutex lock;
    std::map<std::string, std::uint64_t> seconds;
};

struct GlobalFileSaver {
    static constexpr std::string_view kFullTypeName =
        "crate_vizuzaror_base::common::crossed_shared_vizuzaror_base::crossed_system_storage::"
        "trait_basic_storage::GlobalFileSaver";
    std::shared_ptr<GlobalFileSaveTime> m_file_save_time;
    // The process's last-save table, empty when first made.
    static std::shared_ptr<GlobalFileSaveTime> once_ref_cell_global_file_save_time_sec();
};

}  // namespace vizuzaror_base
