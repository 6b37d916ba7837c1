/*
 * Measures how often frames arrive for each shared memory ident and reports the rate at intervals.
 * A call turns the ident into a byte-string key, finds or creates its element under the map lock,
 * then drops that lock and records the time stamp under the element's own queue lock. A call
 * returns a text only when a report is due, and an empty option otherwise. Elements are copied out
 * of the map, but the copies share their state through shared pointers.
 */
#include "vudo_shared_memory/frame_sample_manager.hpp"

#include <fmt/format.h>

#include "vizuzaror_base/errors/option_result.hpp"
#include "vizuzaror_base/logging/log_macros.hpp"
#include "vizuzaror_base/texts/crossed_time_string.hpp"
#include "vudo_shared_memory/ident_key.hpp"

namespace vudo_shared_memory {

// The last-report time starts at `now`, so the first report waits a full interval after the
// element is created.
FrameSampleElement FrameSampleElement::from_ident(const ProtoSharedMemoryIdent& ident,
                                                  std::uint64_t now) {
    return FrameSampleElement{
        std::make_shared<const ProtoSharedMemoryIdent>(ident),
        std::make_shared<vizuzaror_base::AsyncRwLock<std::deque<std::uint64_t>>>(),
        std::make_shared<std::atomic<std::uint64_t>>(now)};
}

vizuzaror_base::Task<CrateResult<std::optional<std::string>>>
FrameSampleElement::update_last_micro_sec(std::uint64_t now) const {
    // The write lock is held until the coroutine returns, so two calls on one element can't both
    // pass the interval test and report.
    auto queue = co_await sample_queue->write();
    queue->push_back(now);
    while (queue->size() > kFrameSampleWindow) queue->pop_front();
    if (now <= last_micro_sec->load() + kFrameSampleReportMicroSec) co_return std::nullopt;
    last_micro_sec->exchange(now);
    auto oldest = vizuzaror_base::value_unwrap_position(
        queue->empty() ? std::optional<std::uint64_t>() : queue->front());
    if (!oldest) co_return std::unexpected(std::move(oldest).error());
    // The rate counts stamps, not the gaps between them: 61 stamps whose oldest is 2 seconds back
    // give 30.50.
    const double seconds = static_cast<double>(now - *oldest) / 1'000'000.0;
    const std::string line =
        fmt::format("{:05.2f} frame(s) every second, ident: {}",
                    static_cast<double>(queue->size()) / seconds, ident->debug_render(true));
    VIZ_LOG_INFO("{}", line);
    co_return line;
}

FrameSampleManager::FrameSampleManager(FrameSampleClock clock)
    : m_clock(clock), m_elements(std::make_shared<vizuzaror_base::AsyncRwLock<ElementMap>>()) {}

std::uint64_t FrameSampleManager::elapsed_micro_sec_u64() {
    return static_cast<std::uint64_t>(vizuzaror_base::CrossedTimeString::elapsed_micro_sec());
}

// `ident` is called only when the key is absent. If it fails, the map stays unchanged and no
// sample is taken.
template <class MakeIdent>
vizuzaror_base::Task<CrateResult<std::optional<std::string>>>
FrameSampleManager::entry_frame_element_with(std::string_view key, MakeIdent ident) const {
    const std::uint64_t now = m_clock();
    std::optional<FrameSampleElement> element;
    {
        auto elements = co_await m_elements->write();
        auto found = elements->find(key);
        if (found == elements->end()) {
            CrateResult<ProtoSharedMemoryIdent> made = ident();
            if (!made) co_return std::unexpected(std::move(made).error());
            found = elements->emplace(std::string(key), FrameSampleElement::from_ident(*made, now))
                        .first;
        }
        // The copy lets the map lock go before the wait for the queue lock, so a busy element
        // doesn't hold up the others.
        element = found->second;
    }
    co_return co_await element->update_last_micro_sec(now);
}

vizuzaror_base::Task<CrateResult<std::optional<std::string>>>
FrameSampleManager::entry_frame_element(ProtoSharedMemoryIdent ident) const {
    const std::string key = ident_key(ident);
    co_return co_await entry_frame_element_with(
        key, [&ident] { return CrateResult<ProtoSharedMemoryIdent>(ident); });
}

vizuzaror_base::Task<CrateResult<std::optional<std::string>>>
FrameSampleManager::entry_frame_element_of_key(std::string_view key) const {
    // `key` is a view that the coroutine still reads after it may have been suspended, so its
    // bytes must stay alive until the task ends.
    co_return co_await entry_frame_element_with(key, [key] { return ident_of_key(key); });
}

vizuzaror_base::Task<std::size_t> FrameSampleManager::sample_count(
    ProtoSharedMemoryIdent ident) const {
    const std::string key = ident_key(ident);
    std::optional<FrameSampleElement> element;
    {
        auto elements = co_await m_elements->read();
        const auto found = elements->find(key);
        // An unknown ident counts as 0 samples, and the look-up adds no element for it.
        if (found == elements->end()) co_return 0;
        element = found->second;
    }
    auto queue = co_await element->sample_queue->read();
    co_return queue->size();
}

}  // namespace vudo_shared_memory
