#include "vudo_udp_proto/udp_client_system_native/client_native_shared.hpp"

#include "vizuzaror_base/async/race.hpp"
#include "vudo_udp_proto/udp_client_system_native/client_native_download_stream_shared.hpp"

namespace vudo_udp_proto {

using vizuzaror_base::CrateResult;
using vizuzaror_base::OpenFile;
using vizuzaror_base::Task;

vizuzaror_base::BoxFuture<CrateResult<OpenFile>>
ClientNativeShared::download_from_extra_info_wrapper(ClientNativeShared client,
                                                     std::string web_path,
                                                     SharedExtraInfo extra_info,
                                                     NotifyHandle notify) {
    return vizuzaror_base::box_future([](ClientNativeShared held, std::string path,
                                         SharedExtraInfo info,
                                         NotifyHandle handle) -> Task<CrateResult<OpenFile>> {
        const TraitClientDownload& chosen = std::visit(
            [](const auto& alternative) -> const TraitClientDownload& { return alternative; },
            held.m_client);
        auto attempt =
            chosen.download_from_extra_info(std::move(path), std::move(info), std::move(handle));
        co_return co_await std::move(attempt);
    }(std::move(client), std::move(web_path), std::move(extra_info), std::move(notify)));
}

Task<CrateResult<OpenFile>> ClientNativeShared::stream_aggregate(OpenFile file,
                                                                 TraitStreamHeaderContentSize& size,
                                                                 TraitStreamResponse& body,
                                                                 SharedExtraInfo extra_info,
                                                                 NotifyHandle notify) {
    const std::optional<std::uint64_t> content_size = co_await size.header_content_size();
    auto alloc = ClientNativeDownloadStreamShared::alloc_context(content_size, std::move(notify),
                                                                 extra_info);
    auto notice = co_await std::move(alloc);
    if (!notice) co_return std::unexpected(std::move(notice.error()));
    CrateResult<std::string> debug_path;
    {
        auto record = co_await extra_info->read();
        debug_path = co_await (*record)->get_debug_web_path();
    }
    if (!debug_path) {
        co_await (*notice)->send_final_notice();
        co_return std::unexpected(std::move(debug_path.error()));
    }
    auto attempt_byte_counter = std::make_shared<std::atomic<std::uint64_t>>(0);
    // The two futures are made before the race's co_await: GCC 12 destroys the by-value
    // arguments of coroutine calls made inside a co_await operand a second time.
    std::shared_ptr<DownloadNoticeContext> held = *notice;
    auto notifier = vizuzaror_base::box_future(DownloadNoticeContext::task_notify_future(held));
    auto transfer = vizuzaror_base::box_future(ClientNativeDownloadStreamShared::stream_aggregate(
        file, body, held, attempt_byte_counter, std::move(*debug_path)));
    auto raced = co_await vizuzaror_base::race(std::move(notifier), std::move(transfer));
    CrateResult<void> outcome;
    if (!raced.first_won()) {
        outcome = std::move(raced.second());
    } else if (!raced.first()) {
        outcome = std::move(raced.first());
    } else {
        outcome = std::unexpected(VIZ_ERR("notify context finished, not expect"));
    }
    co_await (*notice)->send_final_notice();
    if (!outcome) co_return std::unexpected(std::move(outcome.error()));
    co_return std::move(file);
}

}  // namespace vudo_udp_proto
