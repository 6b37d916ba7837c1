#pragma once
// The costs of the face-effect calls, per face-effect kind. Each call of a face-effect handler
// gives one sample (its duration in microseconds); a kind's samples of about a minute are
// summarised by the costs at the quantiles 0, 0.75, 0.95 and 1 in one info record, written when
// the first sample after the minute arrives. The process's store lives in the registry; times
// come from a clock the store is given (the process clock by default), so tests drive it.

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "vizuzaror_base/async/async_rw_lock.hpp"
#include "vizuzaror_base/async/task.hpp"
#include "vudo_image_proto_buffer/context_shared_element_face_enabled_storage.hpp"

namespace command_hub {

using vudo_image_proto_buffer::FaceCategoryEnum;

using EffectSampleClock = std::uint64_t (*)();

inline constexpr std::uint64_t kEffectSampleWindowMicroSec = 60'000'000;

// The samples of one kind since its window started; copies share the window start and samples.
struct EffectProcessSampleElement {
    // (cost, clock reading at recording), both in microseconds; equal pairs are held once.
    using SampleSet = std::set<std::pair<std::uint64_t, std::uint64_t>>;

    FaceCategoryEnum kind{};
    std::shared_ptr<std::atomic<std::uint64_t>> window_start;
    std::shared_ptr<vizuzaror_base::AsyncRwLock<SampleSet>> samples;

    static EffectProcessSampleElement from_effect_ident(FaceCategoryEnum kind, std::uint64_t now);
    // Records (cost, now); when now is past the window's end, closes the window: logs and gives
    // its summary and empties the set.
    vizuzaror_base::Task<std::optional<std::string>> record(std::uint64_t cost,
                                                            std::uint64_t now) const;
};

class EffectProcessSampleManager {
  public:
    static constexpr std::string_view kFullTypeName =
        "crate_plugin_command_hub::common::effect_process_sample::EffectProcessSampleManager";

    explicit EffectProcessSampleManager(EffectSampleClock clock = &elapsed_micro_sec_u64);

    // The process's store, made empty on first use.
    static std::shared_ptr<EffectProcessSampleManager> once_cell_default_effect_sample_manager();

    // Records one sample of `kind`; the summary when this sample closed the kind's window.
    vizuzaror_base::Task<std::optional<std::string>> entry_effect_frame_cost_element(
        FaceCategoryEnum kind, std::uint64_t cost) const;
    // The number of samples in the kind's open window, 0 when the kind has none.
    vizuzaror_base::Task<std::size_t> sample_count(FaceCategoryEnum kind) const;

    static std::uint64_t elapsed_micro_sec_u64();

  private:
    EffectSampleClock m_clock;
    std::shared_ptr<
        vizuzaror_base::AsyncRwLock<std::map<FaceCategoryEnum, EffectProcessSampleElement>>>
        m_elements;
};

}  // namespace command_hub
