// The command hub's jobs in one process, through their result futures: the machine report under
// a generator held elsewhere, a finished report waiting for the online body, the live engine's
// request called off by dropping its promise or by its deadline (its pending entry leaves the
// map either way), and the render page's online check with and without info records.

#include "vudo_web_socket/component_logic_web_socket_native/command_hub_jobs.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "fresh_process.hpp"
#include "vizuzaror_base/async/park_on_future.hpp"
#include "vizuzaror_base/logging/base_log_builder.hpp"
#include "vizuzaror_base/logging/log_facade.hpp"
#include "vudo_web_socket/component_logic_web_socket_native/category_client.hpp"
#include "vudo_web_socket/component_web_socket_both/web_socket_trait/web_socket_hub_settings.hpp"

namespace {

using namespace vudo_web_socket;
using vizuzaror_base::CrateResult;
using vizuzaror_base::park_on_future;
using vudo_system_info::SystemGeneratorWrapper;

std::size_t waiting_live_responses() {
    return (*once_cell_receive_response<LiveEngineResponse>())->size();
}

// Waits, a few milliseconds at a time, until the condition holds or ten seconds have passed.
template <class Condition>
bool eventually(Condition condition) {
    for (int i = 0; i < 1000 && !condition(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return condition();
}

TEST(CommandHubJobs, AReportThatCannotHaveTheGeneratorFailsAtItsLimitAndLeavesItFree) {
    const auto wrapper = SystemGeneratorWrapper::once_cell_system_generator_wrapper();
    {
        auto busy = wrapper->m_generator->try_write();
        ASSERT_TRUE(busy.has_value());
        testing::internal::CaptureStdout();
        const auto report = park_on_future(CommandHubJobs::start_system_info_job());
        const std::string console = testing::internal::GetCapturedStdout();
        ASSERT_FALSE(report.has_value());
        EXPECT_NE(report.error().detailed().find("CrossedAsyncSleep time out for 6"),
                  std::string::npos)
            << report.error().detailed();
        EXPECT_NE(console.find("scope: generate proto_system_info_entry, compiled info: "),
                  std::string::npos)
            << console;
    }
    EXPECT_TRUE(wrapper->m_generator->try_write().has_value());
}

TEST(CommandHubJobs, AFinishedReportWaitsForTheBodyAndReachesItUnchanged) {
    const auto wrapper = SystemGeneratorWrapper::once_cell_system_generator_wrapper();
    const long idle = wrapper.use_count();
    SystemInfoFuture info;
    {
        // The job is held at the generator until it is known to run, then let through.
        auto busy = wrapper->m_generator->try_write();
        ASSERT_TRUE(busy.has_value());
        info = CommandHubJobs::start_system_info_job();
        ASSERT_TRUE(eventually([&] { return wrapper.use_count() > idle; }));
    }
    ASSERT_TRUE(eventually([&] { return wrapper.use_count() == idle; }));

    auto seen = std::make_shared<std::optional<CrateResult<SystemProtoInfo>>>();
    const auto body = [seen](SystemInfoFuture report) -> vizuzaror_base::Task<CrateResult<void>> {
        *seen = co_await std::move(report);
        co_return CrateResult<void>();
    };
    const auto ended =
        park_on_future(CommandHubJobs::start_check_self_online_body_job(body, std::move(info)));
    ASSERT_TRUE(ended.has_value()) << ended.error().detailed();
    ASSERT_TRUE(seen->has_value());
    ASSERT_TRUE(seen->value().has_value()) << seen->value().error().detailed();
    const auto direct = park_on_future(SystemGeneratorWrapper::generate_proto_system_info_entry());
    ASSERT_TRUE(direct.has_value()) << direct.error().detailed();
    EXPECT_EQ(seen->value()->p_total_memory, direct->p_total_memory);
    EXPECT_EQ(seen->value()->p_cpu_info.size(), direct->p_cpu_info.size());
}

TEST(CommandHubJobs, DroppingAPromisedRequestCallsItOffAndEmptiesItsPendingEntry) {
    std::optional<LiveEngineResponsePromise> promise =
        CommandHubJobs::start_promised_request_job(LiveEngineRequest{}, 1);
    ASSERT_TRUE(eventually([] { return waiting_live_responses() == 1; }));
    promise.reset();
    // Well before the six-second deadline.
    EXPECT_TRUE(eventually([] { return waiting_live_responses() == 0; }));
}

TEST(CommandHubJobs, AnUnansweredRequestEndsAtItsDeadlineAndLeavesTheMap) {
    // The deadline setting is resolved once per process: the one-second value must be the first.
    test_support::in_fresh_process([] {
        ASSERT_EQ(ContextSharedWebSocketRequestDeadlineSec::once_cell_element_arc_with_value("1")
                      ->m_value,
                  1u);
        const auto answer =
            park_on_future(CommandHubJobs::start_promised_request_job(LiveEngineRequest{}, 1));
        ASSERT_FALSE(answer.has_value());
        EXPECT_NE(answer.error().detailed().find("CrossedAsyncSleep time out for 1"),
                  std::string::npos)
            << answer.error().detailed();
        EXPECT_EQ(waiting_live_responses(), 0u);
    });
}

TEST(CommandHubJobs, TheRenderPageCheckLogsItsPortOnlyWithInfoRecords) {
    // The page joins the engine's hub through the engine's port file.
    const auto engine =
        TraitWebSocketSenderReceiver<WebSocketLauncherEngineLive>::once_cell_category_client();
    ASSERT_TRUE(engine) << engine.error().detailed();
    vizuzaror_base::BaseLogBuilder::check_log_init();
    const std::string line = "video_render_web_page_check_self_online_future, remote port: ";
    const auto checked = [] {
        testing::internal::CaptureStdout();
        const auto online = park_on_future(CommandHubJobs::start_render_page_online_check_job());
        std::string console = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(online.has_value()) << online.error().detailed();
        return console;
    };

    vizuzaror_base::LogFacade::set_max_level(vizuzaror_base::LogLevelFilter::Info);
    const std::string with_info = checked();
    const std::size_t at = with_info.find(line);
    ASSERT_NE(at, std::string::npos) << with_info;
    EXPECT_NE(with_info.find(" online info:\n", at), std::string::npos) << with_info;

    vizuzaror_base::LogFacade::set_max_level(vizuzaror_base::LogLevelFilter::Warn);
    const std::string without = checked();
    EXPECT_EQ(without.find(line), std::string::npos) << without;
}

}  // namespace
