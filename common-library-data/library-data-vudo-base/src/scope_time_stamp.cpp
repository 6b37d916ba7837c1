#include "vudo_base/scope_time_stamp.hpp"

#include <fmt/format.h>

#include <cstdint>
#include <mutex>

#include "vizuzaror_base/registry/global_ref_sync.hpp"

namespace vudo_base {

namespace {

// The process-wide count of timed scopes, shared through the registry.
struct ScopeTimeStampCounter {
    static constexpr std::string_view kFullTypeName =
        "vudo_base::scope_time_stamp::ScopeTimeStampCounter";
    std::mutex lock;
    std::uint64_t next = 0;
};

std::uint64_t next_scope_index() {
    const auto counter = vizuzaror_base::GlobalRefSync::get_ref_sync_or_init<ScopeTimeStampCounter>(
        [] { return ScopeTimeStampCounter{}; });
    std::lock_guard lock(counter->lock);
    return counter->next++;
}

}  // namespace

ScopeTimeStamp::ScopeTimeStamp(PrintFunction print, std::string_view label)
    : print_(print),
      scope_text_(fmt::format("index: 0x{:X}, {}", next_scope_index(), label)),
      start_(std::chrono::steady_clock::now()) {
    print_(fmt::format("scope, {}", scope_text_));
}

ScopeTimeStamp::~ScopeTimeStamp() {
    const auto cost = std::chrono::duration_cast<std::chrono::microseconds>(
                          std::chrono::steady_clock::now() - start_)
                          .count();
    print_(fmt::format("scope finished, cost {} micro sec(s), {}{}", cost, scope_text_,
                       result_text_ ? "\n" + *result_text_ : std::string()));
}

}  // namespace vudo_base
