#include "host_select/host_name_select.hpp"

#include <vector>

#include "host_select/host_select_settings.hpp"
#include "vizuzaror_base/async/race.hpp"
#include "vizuzaror_base/logging/log_macros.hpp"
#include "vizuzaror_base/texts/crossed_time_string.hpp"
#include "vizuzaror_base/values/url_userinfo_redaction.hpp"
#include "vizuzaror_future_running/crossed_async_sleep.hpp"
#include "vudo_web_client/client_web_builder.hpp"
#include "vudo_web_client/web_url.hpp"

namespace fault_report {

namespace {

using vizuzaror_base::CrateResult;
using vizuzaror_base::Task;
using vizuzaror_future_running::CrossedAsyncSleep;
using vizuzaror_future_running::CrossedDuration;
using vudo_web_client::HostSelector;

constexpr std::uint64_t kAttemptsPerCandidate = 6;

// The DSN's origin with the path "/": what a probe asks for.
CrateResult<std::string> probe_url(const std::string& dsn) {
    auto url = vudo_web_client::WebUrl::parse(dsn);
    if (!url) return std::unexpected(vizuzaror_base::CrateError::from_str(url.error()));
    return url->m_scheme + "://" + url->m_authority + "/";
}

// One probe of the DSN after `index` delay steps; a failure waits `failure_wait` before it ends,
// so that its deadline ends it first.
Task<CrateResult<HostSelector>> attempt(std::string dsn, std::uint64_t index, std::uint64_t step,
                                        std::uint64_t failure_wait) {
    if (auto slept = co_await CrossedAsyncSleep::from_micro_sec(index * step); !slept)
        co_return std::unexpected(std::move(slept).error());
    const auto start = vizuzaror_base::CrossedTimeString::elapsed_micro_sec();
    std::string why;
    if (auto client = co_await vudo_web_client::ClientWebBuilder::get_tcp_client(); !client) {
        why = client.error().detailed();
    } else if (auto url = probe_url(dsn); !url) {
        why = url.error().detailed();
    } else if (auto response = co_await client->head(*url); !response) {
        why = response.error().m_debug_text;
    } else {
        co_return HostSelector{response->headers(), dsn,
                               static_cast<std::uint64_t>(
                                   vizuzaror_base::CrossedTimeString::elapsed_micro_sec() - start)};
    }
    const auto error = VIZ_ERR(vizuzaror_base::redact_url_userinfo(dsn) + " get error: " + why);
    VIZ_LOG_ERROR("host select error: {}, waiting", error.detailed());
    (void)co_await CrossedAsyncSleep::from_micro_sec(failure_wait);
    co_return std::unexpected(error);
}

}  // namespace

std::set<std::string> HostNameSelect::default_host() {
    return ContextSharedElementBuiltInDsn::once_cell_built_in_dsn()->m_dsn_set;
}

Task<CrateResult<std::string>> HostNameSelect::best_sentry_web_path() {
    const std::uint64_t step =
        ContextSharedElementHostSelectStepMicroSec::once_cell_element_arc_default()->m_value;
    const std::uint64_t deadline =
        ContextSharedElementHostSelectDeadlineMicroSec::once_cell_element_arc_default()->m_value;
    std::vector<Task<CrateResult<HostSelector>>> attempts;
    for (const std::string& dsn : default_host())
        for (std::uint64_t i = 0; i < kAttemptsPerCandidate; ++i)
            attempts.push_back(CrossedAsyncSleep::time_out(attempt(dsn, i, step, deadline),
                                                           CrossedDuration::from_micros(deadline)));
    if (attempts.empty())
        co_return std::unexpected(VIZ_ERR(std::string("no built-in DSN to choose from")));
    auto [index, winner] = co_await vizuzaror_base::race_all(std::move(attempts));
    (void)index;
    if (!winner) co_return std::unexpected(std::move(winner).error());
    VIZ_LOG_INFO("best target host:\n{}", winner->debug_string());
    co_return winner->m_web_path;
}

}  // namespace fault_report
