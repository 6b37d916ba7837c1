#include "vudo_udp_proto/udp_replacing_client_system/connection_loop_h3_client.hpp"

#include "vizuzaror_base/files/program_input.hpp"
#include "vizuzaror_base/logging/log_macros.hpp"
#include "vizuzaror_future_running/const_run_time_10.hpp"
#include "vizuzaror_future_running/const_run_time_native.hpp"

namespace vudo_udp_proto {

using vizuzaror_base::CrateError;
using vizuzaror_base::CrateResult;
using vizuzaror_base::Task;

ConnectionLoopH3Client ConnectionLoopH3Client::default_client() {
    return ConnectionLoopH3Client(
        std::make_shared<vizuzaror_base::AsyncRwLock<ConnectionLoopH3PoolMap>>());
}

Task<CrateResult<ConnectionH3Response>> ConnectionLoopH3Client::request_method_get(
    std::string url) const {
    auto parse = H3Request::from_url(std::move(url));
    auto made = co_await std::move(parse);
    if (!made) co_return std::unexpected(std::move(made.error()));
    H3Request request = std::move(made->first);
    vizuzaror_base::OneshotReceiver<ResponseReceiverItem> answer = std::move(made->second);
    ConnectionH3Key key = request.get_connection_h3_key();
    {
        auto pool = co_await pool_->write();
        auto found = pool->find(key);
        if (found == pool->end()) {
            auto creation = ConnectionLoopH3Connection::from_connection_key(key);
            auto created = co_await std::move(creation);
            if (!created) co_return std::unexpected(std::move(created.error()));
            std::shared_ptr<ConnectionLoopH3Wake> wake = (co_await created->first->read())->wake;
            auto spawned = vizuzaror_future_running::ConstRunTime10::base_spawn_result_10(
                ConnectionLoopH3Connection::connection_task(created->first, pool_));
            if (!spawned) co_return std::unexpected(std::move(spawned.error()));
            found = pool->emplace(key, ConnectionLoopH3PoolEntry{std::move(created->first),
                                                                 std::move(created->second),
                                                                 std::move(wake)})
                        .first;
        }
        if (!found->second.request_sender.send(std::move(request)))
            co_return std::unexpected(VIZ_ERR("request send error"));
        found->second.wake->nudge();
    }
    auto received = co_await std::move(answer);
    if (!received)
        co_return std::unexpected(CrateError::from_str(VIZ_POS_MSG(received.error().debug_text()))
                                      .str_back(VIZ_POS_MSG("response receiver error")));
    if (!*received)
        co_return std::unexpected(
            std::move(received->error()).str_back(VIZ_POS_MSG("response receiver error")));
    co_return ConnectionH3Response(std::move(key), std::move(**received));
}

Task<std::vector<ConnectionLoopH3PoolView>> ConnectionLoopH3Client::pool_view() const {
    std::vector<ConnectionLoopH3PoolView> view;
    auto pool = co_await pool_->write();
    for (const auto& [key, entry] : *pool) {
        auto record = co_await entry.connection->read();
        view.push_back({key, record->local_address, record->quic_connection->is_closed()});
    }
    co_return view;
}

void ConnectionLoopH3Client::example_replaced_download() {
    auto routine = []() -> Task<CrateResult<void>> {
        const std::string url =
            vizuzaror_base::ProgramInput::filter_from_input_prefix(kExampleUrlSettingKey)
                .value_or(kExampleUrlDefault);
        const ConnectionLoopH3Client client = default_client();
        auto request = client.request_method_get(url);
        auto response = co_await std::move(request);
        if (!response) co_return std::unexpected(std::move(response.error()));
        auto success = co_await response->header_status_success();
        if (!success) co_return std::unexpected(std::move(success.error()));
        if (!*success)
            co_return std::unexpected(VIZ_ERR(fmt::format("failed, is_success: {}", *success)));
        std::vector<std::uint8_t> body;
        for (;;) {
            auto chunk = co_await response->next_chunk_byte();
            if (!chunk) co_return std::unexpected(std::move(chunk.error()));
            if (!*chunk) break;
            body.insert(body.end(), (*chunk)->begin(), (*chunk)->end());
        }
        VIZ_LOG_DEBUG("body size: {}", body.size());
        co_return CrateResult<void>();
    };
    auto outcome = vizuzaror_future_running::ConstRunTimeNative::block_on_future<void>(
        vizuzaror_base::box_future(routine()));
    if (!outcome) VIZ_LOG_ERROR("{}", outcome.error().detailed());
}

}  // namespace vudo_udp_proto
