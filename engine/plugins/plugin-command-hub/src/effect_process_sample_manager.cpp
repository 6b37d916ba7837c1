#include "effect_process_sample_manager.hpp"

#include <fmt/format.h>

#include <array>
#include <cmath>
#include <iterator>
#include <vector>

#include "vizuzaror_base/logging/log_macros.hpp"
#include "vizuzaror_base/registry/global_ref_sync.hpp"
#include "vizuzaror_base/texts/crossed_time_string.hpp"
#include "vizuzaror_base/values/base_string.hpp"
#include "vizuzaror_base/values/number_display.hpp"

namespace command_hub {

namespace {

constexpr std::array<double, 4> kQuantiles = {0, 0.75, 0.95, 1};

// "0: <cost>, 0.75: <cost>, 0.95: <cost>, 1: <cost>" of a non-empty set: the pair at
// ceil(q × n), lowered to the last one.
std::string quantile_items(const EffectProcessSampleElement::SampleSet& samples) {
    std::vector<std::string> items;
    const std::size_t n = samples.size();
    for (const double q : kQuantiles) {
        const double at = std::ceil(q * static_cast<double>(n));
        std::size_t index = at > 0 ? static_cast<std::size_t>(at) : 0;
        if (index > n - 1) index = n - 1;
        const auto pair = std::next(samples.begin(), static_cast<std::ptrdiff_t>(index));
        items.push_back(fmt::format("{}: {}", q,
                                    vizuzaror_base::to_day_hour_min_sec_trim_string_show(
                                        vizuzaror_base::MicroCount(pair->first))));
    }
    return fmt::format("{}", fmt::join(items, ", "));
}

}  // namespace

EffectProcessSampleElement EffectProcessSampleElement::from_effect_ident(FaceCategoryEnum kind,
                                                                         std::uint64_t now) {
    return EffectProcessSampleElement{kind, std::make_shared<std::atomic<std::uint64_t>>(now),
                                      std::make_shared<vizuzaror_base::AsyncRwLock<SampleSet>>()};
}

vizuzaror_base::Task<std::optional<std::string>> EffectProcessSampleElement::record(
    std::uint64_t cost, std::uint64_t now) const {
    auto set = co_await samples->write();
    set->emplace(cost, now);
    if (now <= window_start->load() + kEffectSampleWindowMicroSec) co_return std::nullopt;
    window_start->exchange(now);
    std::string summary =
        "effect process cost info, " + quantile_items(*set) +
        " every frame at last minute with plugin: " +
        vizuzaror_base::BaseString0Method::s_p_0_drop_white(
            vudo_google_proto::enum_name<FaceCategoryEnum>(static_cast<std::int32_t>(kind)));
    VIZ_LOG_INFO("{}", summary);
    set->clear();
    co_return summary;
}

EffectProcessSampleManager::EffectProcessSampleManager(EffectSampleClock clock)
    : m_clock(clock),
      m_elements(std::make_shared<vizuzaror_base::AsyncRwLock<
                     std::map<FaceCategoryEnum, EffectProcessSampleElement>>>()) {}

std::shared_ptr<EffectProcessSampleManager>
EffectProcessSampleManager::once_cell_default_effect_sample_manager() {
    return vizuzaror_base::GlobalRefSync::get_ref_sync_or_init<EffectProcessSampleManager>(
        [] { return EffectProcessSampleManager(); });
}

std::uint64_t EffectProcessSampleManager::elapsed_micro_sec_u64() {
    return static_cast<std::uint64_t>(vizuzaror_base::CrossedTimeString::elapsed_micro_sec());
}

vizuzaror_base::Task<std::optional<std::string>>
EffectProcessSampleManager::entry_effect_frame_cost_element(FaceCategoryEnum kind,
                                                            std::uint64_t cost) const {
    std::optional<EffectProcessSampleElement> element;
    {
        auto elements = co_await m_elements->write();
        auto found = elements->find(kind);
        if (found == elements->end())
            found =
                elements
                    ->emplace(kind, EffectProcessSampleElement::from_effect_ident(kind, m_clock()))
                    .first;
        element = found->second;
    }
    const std::uint64_t now = m_clock();
    co_return co_await element->record(cost, now);
}

vizuzaror_base::Task<std::size_t> EffectProcessSampleManager::sample_count(
    FaceCategoryEnum kind) const {
    std::optional<EffectProcessSampleElement> element;
    {
        auto elements = co_await m_elements->read();
        const auto found = elements->find(kind);
        if (found == elements->end()) co_return 0;
        element = found->second;
    }
    auto set = co_await element->samples->read();
    co_return set->size();
}

}  // namespace command_hub
