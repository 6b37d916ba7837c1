// The library's builder cell: made on first use, replaced under the write side of an
// asynchronous lock once older than a minute on its clock.

#include "vudo_web_client/client_web_builder.hpp"

#include <mutex>
#include <optional>

#include "crab_base/compiled_info.hpp"
#include "vizuzaror_base/async/async_rw_lock.hpp"
#include "vizuzaror_base/platform_constants.hpp"
#include "vizuzaror_base/texts/crossed_time_string.hpp"
#include "vizuzaror_base/values/number_display.hpp"
#include "vudo_web_client/user_agent.hpp"
#include "vudo_web_client/web_redaction.hpp"

namespace vudo_web_client {

namespace {

// The built_at stamp is in microseconds of the age clock below, so it compares only with values
// from that same clock.
struct BuiltBuilder {
    ClientWebBuilder builder;
    std::uint64_t built_at = 0;
};

struct AgeClock {
    std::mutex mutex;
    std::function<std::uint64_t()> clock;

    // Runs a replaced clock with the mutex held, so that function must not call now or
    // set_age_clock itself: the mutex is not recursive and the call would block for good.
    std::uint64_t now() {
        std::lock_guard lock(mutex);
        if (clock) return clock();
        return static_cast<std::uint64_t>(vizuzaror_base::CrossedTimeString::elapsed_micro_sec());
    }
};

// Allocated once and never deleted, so code that still runs during static destruction finds it
// alive.
AgeClock& age_clock() {
    static auto* clock = new AgeClock();
    return *clock;
}

// ONCE_CELL_CLIENT_WEB_BUILDER: one per library, outside the registry.
vizuzaror_base::AsyncRwLock<std::optional<BuiltBuilder>>& once_cell_client_web_builder() {
    static auto* cell = new vizuzaror_base::AsyncRwLock<std::optional<BuiltBuilder>>();
    return *cell;
}

}  // namespace

ClientWebNativeBuilder ClientWebNativeBuilder::default_builder() {
    return ClientWebNativeBuilder{WebClient::build(ClientWebBuilder::client_extra_agent() +
                                                       " at client udp, " +
                                                       ClientWebBuilder::client_agent(),
                                                   WebClient::Version::http3_only)};
}

ClientWebBuilder ClientWebBuilder::default_builder() {
    auto built = WebClient::build(client_extra_agent() + " at client tcp, " + client_agent());
    if (!built)
        built = std::unexpected(vizuzaror_base::CrateError::from_str(
            VIZ_POS_MSG(built.error().detailed() + ", native build error")));
    return ClientWebBuilder{std::move(built), ClientWebNativeBuilder::default_builder()};
}

// Takes the write side even when the builder is only copied out, since the same pass may have to
// fill or replace it; callers that arrive together wait, and one of them builds for all.
vizuzaror_base::Task<ClientWebBuilder> ClientWebBuilder::build_self() {
    auto guard = co_await once_cell_client_web_builder().write();
    if (!*guard) {
        // A failed build is stored as well: its error goes to every caller until the builder is
        // old enough to be replaced.
        ClientWebBuilder made = default_builder();
        guard->emplace(BuiltBuilder{std::move(made), age_clock().now()});
    } else if ((*guard)->built_at + kRebuildAfterMicroSec < age_clock().now()) {
        // The comparison is strict: with a limit of 60,000,000, a builder stamped 5,000,000 still
        // serves at 65,000,000 and is replaced from 65,000,001 on. The new stamp is read after the
        // build, so build time does not count as age.
        ClientWebBuilder made = default_builder();
        **guard = BuiltBuilder{std::move(made), age_clock().now()};
    }
    // The caller gets a copy, which stays usable after the cell's builder is replaced.
    co_return (*guard)->builder;
}

vizuzaror_base::Task<vizuzaror_base::CrateResult<WebClient>> ClientWebBuilder::get_tcp_client() {
    ClientWebBuilder builder = co_await build_self();
    // Moves out of this call's own copy; the builder in the cell keeps its client.
    co_return std::move(builder.m_tcp_client);
}

// An empty function brings back the elapsed-time clock.
void ClientWebBuilder::set_age_clock(std::function<std::uint64_t()> clock) {
    std::lock_guard lock(age_clock().mutex);
    age_clock().clock = std::move(clock);
}

std::string ClientWebBuilder::client_agent() {
    return std::string(vizuzaror_base::kTargetTriple) + ", " +
           crab_base::CompiledInfo::make_default().m_compiled_time_stamp;
}

std::string ClientWebBuilder::client_extra_agent() {
    return UserAgent::once_cell_user_agent()->m_extra_agent;
}

std::string HostSelector::debug_string() const {
    return "path: " + WebRedaction::url(m_web_path) + ", cost " +
           vizuzaror_base::to_day_hour_min_sec_trim_string_show(m_cost_micro_sec) +
           ", header: " + WebRedaction::header_map_debug(m_header_map, true);
}

}  // namespace vudo_web_client
