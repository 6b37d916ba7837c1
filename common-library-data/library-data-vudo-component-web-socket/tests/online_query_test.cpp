// The online list in one process: the engine role asks its own hub twice at once and each query
// gets its own answer, which lists the engine under client type 0; the check for type 0 then
// ends at its first attempt with that list.

#include <gtest/gtest.h>

#include <algorithm>

#include "vizuzaror_base/async/join.hpp"
#include "vizuzaror_base/async/park_on_future.hpp"
#include "vudo_web_socket/component_logic_web_socket_native/category_client.hpp"
#include "vudo_web_socket/component_logic_web_socket_native/online_check.hpp"

namespace {

using namespace vudo_web_socket;
using vizuzaror_base::park_on_future;
using Engine = TraitWebSocketSenderReceiver<WebSocketLauncherEngineLive>;

bool lists_engine(const ToServer10OnlineResponse& online, const std::string& engine_id) {
    return std::ranges::any_of(online.online_device, [&](const auto& device) {
        return device.client_type == 0 && device.client_id == engine_id;
    });
}

TEST(OnlineQuery, ConcurrentQueriesEachGetTheListAndTheCheckFindsTheEngineAtOnce) {
    const auto engine = Engine::once_cell_category_client();
    ASSERT_TRUE(engine) << engine.error().detailed();
    const auto client = park_on_future(Engine::get_client_launcher(**engine));
    const std::string engine_id = client.m_client_info.client_id;

    auto [first, second] = park_on_future(
        vizuzaror_base::join(Engine::request_server_for_response(
                                 **engine, vudo_proto_socket_bridge::CommandToServerRequest{}),
                             Engine::request_server_for_response(
                                 **engine, vudo_proto_socket_bridge::CommandToServerRequest{})));
    for (const auto* answer : {&first, &second}) {
        ASSERT_TRUE(*answer) << answer->error().detailed();
        ASSERT_TRUE((*answer)->to_server_response_either_data.has_value());
        EXPECT_TRUE(
            lists_engine(std::get<0>(*(*answer)->to_server_response_either_data).value, engine_id));
    }

    const auto checked =
        park_on_future(Engine::check_only_target_client_type_connected(**engine, 0));
    ASSERT_TRUE(checked) << checked.error().detailed();
    EXPECT_TRUE(lists_engine(*checked, engine_id));
}

}  // namespace
