// Role start-up in one process: concurrent first callers of the engine role wait for one start
// and share its record; its handler is registered once; a server query queued right after the
// first call, before the client has connected, goes out once it is up and its answer comes back
// through the role's packet processing. The render-page role joins the engine's hub through the
// port file and asks the hub the same way.

#include "vudo_web_socket/component_logic_web_socket_native/category_client.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "fresh_process.hpp"
#include "vizuzaror_base/async/park_on_future.hpp"

namespace {

using namespace vudo_web_socket;
using vizuzaror_base::park_on_future;
using Engine = TraitWebSocketSenderReceiver<WebSocketLauncherEngineLive>;
using Page = TraitWebSocketSenderReceiver<WebSocketLauncherRenderWebPage>;

std::size_t handler_count() {
    const auto center =
        park_on_future(ClientWebSocketLauncher<ProtoPacketData>::once_ref_cell_closure_center());
    return park_on_future(center->read())->size();
}

TEST(OnceCellCategoryClient, ConcurrentFirstCallersShareOneStartAndAQueuedQueryIsAnswered) {
    // The category clients are made once per process: these callers must be the first.
    test_support::in_fresh_process([&] {
        const std::size_t before = handler_count();
        std::vector<vizuzaror_base::CrateResult<std::shared_ptr<const WebSocketLauncherEngineLive>>>
            outcomes(4);
        std::vector<std::thread> callers;
        for (auto& outcome : outcomes)
            callers.emplace_back([&outcome] { outcome = Engine::once_cell_category_client(); });
        for (auto& caller : callers) caller.join();
        for (const auto& outcome : outcomes) {
            ASSERT_TRUE(outcome) << outcome.error().detailed();
            EXPECT_EQ(outcome->get(), outcomes[0]->get());
        }
        const auto engine = *outcomes[0];

        // Queued at once; the client may not be connected yet.
        const auto answer =
            park_on_future(Engine::request_server_for_response<
                           vudo_proto_socket_bridge::CommandWrapperReceivedResponseLiveEngine>(
                *engine, vudo_proto_socket_bridge::CommandWrapperSendRequestLiveEngine{}));
        ASSERT_TRUE(answer) << answer.error().detailed();
        EXPECT_EQ(answer->index(), 0u);
        EXPECT_EQ(handler_count(), before + 1);
        const auto again = Engine::once_cell_category_client();
        ASSERT_TRUE(again);
        EXPECT_EQ(again->get(), engine.get());
        EXPECT_EQ(handler_count(), before + 1);

        // The render page finds the engine's hub through its port file.
        const auto page = Page::once_cell_category_client();
        ASSERT_TRUE(page) << page.error().detailed();
        const auto page_answer =
            park_on_future(Page::request_server_for_response<
                           vudo_proto_socket_bridge::CommandWrapperReceivedResponseVideoViewRender>(
                **page, vudo_proto_socket_bridge::CommandWrapperSendRequestVideoViewRender{}));
        ASSERT_TRUE(page_answer) << page_answer.error().detailed();
        EXPECT_EQ(page_answer->index(), 0u);
        EXPECT_EQ(handler_count(), before + 2);
    });
}

}  // namespace
