#pragma once
// Frames per second per video channel: each recorded frame time goes into its identifier's
// window of the last 7200, and at most once a minute per identifier a rate line over the whole
// window goes to the log. Identifiers are kept under their keys (ident_key.hpp). Times come from a
// clock the manager is given (microseconds of the process clock by default), so tests drive it.

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "vizuzaror_base/async/async_rw_lock.hpp"
#include "vizuzaror_base/async/task.hpp"
#include "vudo_shared_memory/video_shared_data.hpp"

namespace vudo_shared_memory {

using FrameSampleClock = std::uint64_t (*)();

inline constexpr std::size_t kFrameSampleWindow = 7200;
inline constexpr std::uint64_t kFrameSampleReportMicroSec = 60'000'000;

// The samples of one identifier; copies share all three parts.
struct FrameSampleElement {
    std::shared_ptr<const ProtoSharedMemoryIdent> ident;
    std::shared_ptr<vizuzaror_base::AsyncRwLock<std::deque<std::uint64_t>>> sample_queue;
    std::shared_ptr<std::atomic<std::uint64_t>> last_micro_sec;

    static FrameSampleElement from_ident(const ProtoSharedMemoryIdent& ident, std::uint64_t now);
    // Records a frame at `now` and writes the rate line when more than a minute has passed since
    // the last; the line written, if any.
    vizuzaror_base::Task<CrateResult<std::optional<std::string>>> update_last_micro_sec(
        std::uint64_t now) const;
};

class FrameSampleManager {
  public:
    explicit FrameSampleManager(FrameSampleClock clock = &elapsed_micro_sec_u64);

    // Records one frame of `ident`, creating its element on its first frame.
    vizuzaror_base::Task<CrateResult<std::optional<std::string>>> entry_frame_element(
        ProtoSharedMemoryIdent ident) const;
    // The same for the identifier of a key, decoded only when its element is made.
    vizuzaror_base::Task<CrateResult<std::optional<std::string>>> entry_frame_element_of_key(
        std::string_view key) const;
    // The number of samples kept for `ident`, 0 when it has none.
    vizuzaror_base::Task<std::size_t> sample_count(ProtoSharedMemoryIdent ident) const;

    static std::uint64_t elapsed_micro_sec_u64();

  private:
    using ElementMap = std::map<std::string, FrameSampleElement, std::less<>>;

    // Records a frame at `now` under `key`; a new element takes the identifier `ident` makes.
    template <class MakeIdent>
    vizuzaror_base::Task<CrateResult<std::optional<std::string>>> entry_frame_element_with(
        std::string_view key, MakeIdent ident) const;

    FrameSampleClock m_clock;
    std::shared_ptr<vizuzaror_base::AsyncRwLock<ElementMap>> m_elements;
};

}  // namespace vudo_shared_memory
