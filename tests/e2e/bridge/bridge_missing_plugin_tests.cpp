// The routers in a directory without any of their plug-ins: every stub answers -1 and each
// router fails with its own text, the request rendered after it.

#include <gtest/gtest.h>

#include "bridge_test_support.hpp"
#include "vudo_proto_socket_bridge/wrapper_client_trait_system/trait_wrapper_received_request.hpp"

namespace {

using namespace vudo_proto_socket_bridge;
using Route = TraitWrapperReceivedRequest;

// Routes requests where the routers find no plug-in and checks the text of the failure that comes
// back. The helper routes the live-engine request at a given position and returns its error text;
// the first test compares that with a table of stub messages, and the second sends one request for
// each of four other roles.
std::string live_failure(std::size_t position) {
    auto routed = bridge_test::finish(Route::process_wrapped_request(
        vudo_google_proto::default_enum_vector<CommandWrapperReceivedRequestLiveEngine>()[position],
        ProtoClientInfo(), 2));
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function returns a
    // string. An unexpected success gives an empty text, in which the caller's searches then fail
    // too.
    EXPECT_FALSE(routed.has_value());
    return routed ? "" : routed.error().compact();
}

TEST(MissingPlugins, LiveEngineRowsFailWithTheirStubsText) {
    // Row 5 expects the text to run on into the request's type name, which shows that the request
    // is rendered right after the stub's message.
    const std::vector<std::pair<std::size_t, std::string>> rows = {
        {0,
         "plugin_r_vidoz_adapter_10_0_process_to_live_vidoz_client_request error: -1, request: "},
        {3, "plugin_r_face_kit_b_10_0 process_to_face_b_client_request error: -1, request: "},
        {5,
         "plugin_r_live_unified_z_10_0_process_to_live_zgo_client_request error: -1, request: "
         "CommandToZgoLiveClientRequest"},
        {8,
         "plugin_r_command_hub_11_0 process_to_native_memory_client_request error: -1, request: "},
    };
    for (const auto& [position, expected] : rows) {
        const std::string text = live_failure(position);
        // Two searches per row: the router's position, which is the same for all rows, and the
        // stub's message, which differs by row and so catches a request sent to the wrong stub.
        EXPECT_NE(text.find("command_wrapper_system/client_live_engine/"
                            "command_wrapper_received_request_live_engine"),
                  std::string::npos)
            << text;
        EXPECT_NE(text.find(expected), std::string::npos) << text;
    }
    // The library stays missing for later requests.
    EXPECT_NE(live_failure(0).find("error: -1"), std::string::npos);
}

TEST(MissingPlugins, OtherRolesFailWithTheirStubsText) {
    auto manager = bridge_test::finish(Route::process_wrapped_request(
        bridge_test::service_manager_command(), ProtoClientInfo(), 2));
    ASSERT_FALSE(manager.has_value());
    EXPECT_NE(manager.error().compact().find("plugin_r_service_keeper_11_0_process_to_native_"
                                             "service_manager_request error: -1, request: "),
              std::string::npos);
    auto downloader = bridge_test::finish(Route::process_wrapped_request(
        CommandWrapperReceivedRequestUdpDownloader(), ProtoClientInfo(), 2));
    ASSERT_FALSE(downloader.has_value());
    EXPECT_NE(downloader.error().compact().find(
                  "plugin_r_quic_fetch_11_0_process_to_udp_client_request error: -1, request: "),
              std::string::npos);
    auto verez = bridge_test::finish(Route::process_wrapped_request(
        CommandWrapperReceivedRequestVerezService(), ProtoClientInfo(), 2));
    ASSERT_FALSE(verez.has_value());
    EXPECT_NE(verez.error().compact().find(
                  "plugin_r_ClientReceivedRequestToVerezService error: -1, request: "),
              std::string::npos);
    auto render = bridge_test::finish(Route::process_wrapped_request(
        CommandWrapperReceivedRequestVideoViewRender(), ProtoClientInfo(), 2));
    ASSERT_FALSE(render.has_value());
    // Pins the error's size at 1, where a text search alone would not notice an error that has
    // grown.
    EXPECT_EQ(render.error().size(), 1u);
    EXPECT_NE(render.error().compact().find("command_wrapper_received_request_video_view_render"),
              std::string::npos);
    EXPECT_NE(
        render.error().compact().find("CommandWrapperReceivedRequestVideoViewRender error: -1"),
        std::string::npos);
}

}  // namespace
