// An attempt that outlives its task (a cancel drops the strategy loop, not the spawned attempt)
// must not create the target once the task has ended: the file the cancel removed stays gone.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <variant>

#include "plugin_quic_fetch/download_allowed_root.hpp"
#include "plugin_quic_fetch/download_detail_info_manager.hpp"
#include "plugin_quic_fetch/download_extra_info_wrapper.hpp"
#include "plugin_quic_fetch/download_task_wrapper.hpp"
#include "test_support.hpp"
#include "vizuzaror_future_running/const_run_time_native.hpp"
#include "vudo_udp_proto/udp_client_system_native/client_native_shared.hpp"

namespace {

using plugin_quic_fetch::DownloadDetailInfoManager;
using plugin_quic_fetch::DownloadExtraInfoWrapper;
using plugin_quic_fetch::OpenedFileIdentity;
using testing::HasSubstr;
using vizuzaror_base::CrateResult;
using vizuzaror_base::Task;

template <class T>
CrateResult<T> block_on(Task<CrateResult<T>> task) {
    return vizuzaror_future_running::ConstRunTimeNative::block_on_future<T>(
        vizuzaror_base::box_future(std::move(task)));
}

// Runs one TCP attempt of the record to a URL that nobody serves.
CrateResult<void> attempt(const vudo_udp_proto::SharedExtraInfo& record) {
    auto notify = crab_base::ClosureWrapperAsyncMethod::closure_register_async<
        vudo_udp_proto::DownloadNotice, std::monostate>([](vudo_udp_proto::DownloadNotice) {
        return []() -> Task<CrateResult<std::monostate>> { co_return std::monostate{}; }();
    });
    return block_on([](vudo_udp_proto::SharedExtraInfo held,
                       vudo_udp_proto::NotifyHandle handle) -> Task<CrateResult<void>> {
        auto job = vudo_udp_proto::ClientNativeShared::download_from_extra_info_wrapper(
            vudo_udp_proto::ClientNativeShared{vudo_udp_proto::TcpNativeClient{}},
            "http://127.0.0.1:9/never", held, handle);
        auto file = co_await std::move(job);
        if (!file) co_return std::unexpected(std::move(file.error()));
        co_return CrateResult<void>();
    }(record, std::move(notify)));
}

TEST(AttemptAfterTaskEnd, AnEndedTaskLetsNoAttemptCreateItsTargetOrDirectory) {
    test_support::ScratchDirectory scratch;
    const std::string target = scratch / "late/file.bin";
    for (const bool ended : {false, true}) {
        SCOPED_TRACE(ended ? "ended" : "running");
        std::filesystem::remove_all(scratch / "late");
        plugin_quic_fetch::DownloadRequest request;
        request.target_disk_path = target;
        request.target_url_path = "http://127.0.0.1:9/never";
        DownloadExtraInfoWrapper made = DownloadExtraInfoWrapper::from_download_request(
            request, "TcpNativeClient", 130,
            plugin_quic_fetch::DownloadTaskWrapper::default_parameter());
        auto place =
            plugin_quic_fetch::DownloadAllowedRoot{{scratch.path()}}.check_target_path(target);
        ASSERT_TRUE(place) << place.error().detailed();
        made.m_place = std::move(*place);
        auto record =
            vudo_udp_proto::make_shared_extra_info<DownloadExtraInfoWrapper>(std::move(made));
        const DownloadDetailInfoManager details;
        block_on([](DownloadDetailInfoManager manager, vudo_udp_proto::SharedExtraInfo held,
                    bool end) -> Task<CrateResult<std::vector<OpenedFileIdentity>>> {
            co_await manager.push_extra_info(held);
            if (!end) co_return std::vector<OpenedFileIdentity>{};
            co_return co_await manager.end_attempts();
        }(details, record, ended));

        const CrateResult<void> outcome = attempt(record);
        ASSERT_FALSE(outcome);  // nobody serves the URL
        if (ended) {
            EXPECT_THAT(outcome.error().detailed(),
                        HasSubstr("the task has ended, the target is left alone: " + target));
            EXPECT_FALSE(std::filesystem::exists(scratch / "late"));
        } else {
            // A running task's attempt opens (creates) its target before its request.
            EXPECT_TRUE(std::filesystem::is_regular_file(target));
            auto opened = block_on([](DownloadDetailInfoManager manager)
                                       -> Task<CrateResult<std::vector<OpenedFileIdentity>>> {
                co_return co_await manager.end_attempts();
            }(details));
            ASSERT_TRUE(opened);
            EXPECT_EQ(opened->size(), 1u);
        }
    }
}

}  // namespace
