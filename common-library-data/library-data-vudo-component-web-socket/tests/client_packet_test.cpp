// Packet processing of the engine and render-page roles in one process: which responses each role
// takes (and into which variant of its wrapper), the envelope failures, the conversion refusal of
// a wrapper that lacks the response type, and requests that the role does not serve or cannot
// serve. No reply waits under the identifiers used here, so a taken response ends in the
// hand-over's missing-entry error, which names the variant it was put in.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "vizuzaror_base/async/park_on_future.hpp"
#include "vudo_web_socket/component_logic_web_socket_native/process_packet.hpp"

namespace {

using namespace vudo_web_socket;
namespace bridge = vudo_proto_socket_bridge;
namespace alt = bridge::envelope;
using bridge::ToTargetEitherData;
using vizuzaror_base::CrateResult;
using vizuzaror_base::park_on_future;
using Engine = TraitWebSocketSenderReceiver<WebSocketLauncherEngineLive>;
using Page = TraitWebSocketSenderReceiver<WebSocketLauncherRenderWebPage>;
namespace port_source = ::vudo_google_proto::web_socket::proto_server_info::proto_server_info::
    listening_port_info::port_info_either_data_enum;

template <class Launcher>
Launcher role_at(std::uint32_t port) {
    ListeningPortInfo info;
    info.port_info_either_data_enum = port_source::StaticListeningPort{port};
    return TraitWebSocketSenderReceiver<Launcher>::once_create(std::move(info));
}

DataStreamPacketClientSideOf<ProtoPacketData> packet_of(
    vudo_google_proto::Optional<ToTargetEitherData> either, std::string context_id) {
    auto envelope = std::make_shared<CommandDataToTarget>();
    envelope->to_target_either_data = std::move(either);
    DataStreamPacketClientSideOf<ProtoPacketData> packet;
    packet.m_meta.m_context_id = std::move(context_id);
    packet.m_meta.m_self_device_info.client_type = 1;
    packet.m_meta.m_self_device_info.client_id = "page-1";
    packet.m_packet_content_message = std::move(envelope);
    return packet;
}

// A module alternative of the envelope holding `inner` in its module message's choice.
template <class Outer, class Inner>
ToTargetEitherData module_of(Inner inner) {
    Outer outer;
    ClientPacketRow<Outer>::choice(outer.value) = std::move(inner);
    return outer;
}

template <class Trait, class Launcher>
CrateResult<void> process(const Launcher& role,
                          vudo_google_proto::Optional<ToTargetEitherData> either,
                          const std::string& context_id) {
    return park_on_future(Trait::process_packet(packet_of(std::move(either), context_id), role));
}

// The variant a role put the response in, from the missing-entry error; "" when the role did not
// take it (success).
template <class Trait, class Launcher>
std::string taken_as(const Launcher& role, const ToTargetEitherData& either) {
    const std::string id = "context-nobody-waits";
    const auto outcome = process<Trait>(role, either, id);
    if (outcome) return "";
    const std::string text = outcome.error().detailed();
    const std::string head = "context-id: " + id + ", content: ";
    const auto at = text.find(head);
    if (at == std::string::npos) return "unexpected: " + text;
    const auto start = at + head.size();
    return text.substr(start, text.find_first_of("( \n", start) - start);
}

struct ResponseCase {
    const char* name;
    ToTargetEitherData either;
    const char* engine;  // variant of the engine's wrapper, or "" when the engine ignores it
    const char* page;    // variant of the render page's wrapper, or ""
};

std::vector<ResponseCase> response_cases() {
    using Zgo = alt::ToModuleGenericZgoRequestResponseData;
    using Volcano = alt::ToModuleGenericVolcanoRequestResponseData;
    using Tencent = alt::ToModuleGenericTencentRequestResponseData;
    using Native = alt::ToNativeModuleRequestResponseData;
    using Verez = alt::ToModuleVerezSocketRequestResponseData;
    using Face = alt::ToTFaceNativeModuleFieldData;
    using Custom = alt::ToModuleLiveCustomPrivateRequestResponseData;
    return {
        {"server", alt::ToServerResponseData{}, "ClientReceivedToServerResponse",
         "ClientReceivedToServerResponse"},
        {"vidoz client", alt::ToVidozLiveClientResponseData{}, "",
         "ClientReceivedToVidozLiveResponse"},
        {"vidoz render", alt::ToVidozLiveRenderResponseData{},
         "ClientReceivedToVidozRenderResponse", ""},
        {"face u", alt::ToUFaceNativeResponseData{}, "", "ClientReceivedToFaceUResponse"},
        {"electron browser", alt::ToElectronBrowserResponseData{}, "", ""},
        {"tencent client", alt::ToTencentLiveClientResponseData{}, "",
         "ClientReceivedToTencentLiveResponse"},
        {"tencent render", alt::ToTencentLiveRenderResponseData{},
         "ClientReceivedToTencentRenderResponse", ""},
        {"face b", alt::ToBFaceNativeResponseData{}, "", "ClientReceivedToFaceBResponse"},
        {"face t", module_of<Face>(bridge::module_t_face::ToTFaceNativeResponseData{}), "",
         "ClientReceivedToFaceTResponse"},
        {"service manager",
         module_of<Native>(bridge::module_native::ToServiceManagerResponseData{}), "", ""},
        {"udp client", module_of<Native>(bridge::module_native::ToUdpClientResponseData{}), "", ""},
        {"electron main", module_of<Native>(bridge::module_native::ToElectronMainResponseData{}),
         "", ""},
        {"zgo client", module_of<Zgo>(bridge::module_zgo::ToLiveZgoClientResponseData{}), "",
         "ClientReceivedToLiveGenericZgoResponse"},
        {"zgo render", module_of<Zgo>(bridge::module_zgo::ToLiveZgoRenderResponseData{}),
         "ClientReceivedToGenericZgoRenderResponse", ""},
        {"volcano client",
         module_of<Volcano>(bridge::module_volcano::ToLiveVolcanoClientResponseData{}), "",
         "ClientReceivedToLiveGenericVolcanoResponse"},
        {"volcano render",
         module_of<Volcano>(bridge::module_volcano::ToLiveVolcanoRenderResponseData{}),
         "ClientReceivedToGenericVolcanoRenderResponse", ""},
        {"generic tencent client",
         module_of<Tencent>(
             bridge::module_generic_tencent::ToLiveGenericTencentClientResponseData{}),
         "", "ClientReceivedToLiveGenericTencentResponse"},
        {"generic tencent render",
         module_of<Tencent>(
             bridge::module_generic_tencent::ToLiveGenericTencentRenderResponseData{}),
         "ClientReceivedToGenericTencentRenderResponse", ""},
        {"shared memory",
         module_of<Custom>(bridge::module_custom_private::ToSharedMemoryClientResponseData{}), "",
         "ClientReceivedToCustomSharedMemoryResponse"},
        {"verez service", module_of<Verez>(bridge::module_verez::ToVerezServiceResponseData{}), "",
         ""},
        {"verez client", module_of<Verez>(bridge::module_verez::ToVerezClientResponseData{}), "",
         ""},
    };
}

TEST(ProcessPacket, EachRoleTakesExactlyTheResponsesOfItsOwnWrapper) {
    const auto engine = role_at<WebSocketLauncherEngineLive>(29101);
    const auto page = role_at<WebSocketLauncherRenderWebPage>(29102);
    int engine_taken = 0;
    int page_taken = 0;
    for (const auto& c : response_cases()) {
        EXPECT_EQ(taken_as<Engine>(engine, c.either), c.engine) << c.name;
        EXPECT_EQ(taken_as<Page>(page, c.either), c.page) << c.name;
        engine_taken += *c.engine != '\0';
        page_taken += *c.page != '\0';
    }
    EXPECT_EQ(engine_taken, 6);
    EXPECT_EQ(page_taken, 10);
}

TEST(ProcessPacket, EnvelopeFailures) {
    const auto engine = role_at<WebSocketLauncherEngineLive>(29103);
    const auto page = role_at<WebSocketLauncherRenderWebPage>(29104);

    const auto empty = process<Engine>(engine, std::nullopt, "context-empty");
    ASSERT_FALSE(empty);
    ASSERT_EQ(empty.error().size(), 2u) << empty.error().detailed();
    EXPECT_NE(empty.error().elements()[0]->debug_text(true).find(", to target data empty"),
              std::string::npos);
    EXPECT_NE(empty.error().elements()[1]->debug_text(true).find(
                  "Option<ToTargetEitherData> value_unwrap_position is empty"),
              std::string::npos)
        << empty.error().detailed();

    // A module message whose own choice is empty names that choice.
    alt::ToNativeModuleRequestResponseData native;
    native.value.to_native_module_target_either_data.reset();
    const auto module = process<Engine>(engine, native, "context-module");
    ASSERT_FALSE(module);
    ASSERT_EQ(module.error().size(), 2u) << module.error().detailed();
    EXPECT_NE(module.error().elements()[1]->debug_text(true).find(
                  "Option<ToNativeModuleTargetEitherData> value_unwrap_position is empty"),
              std::string::npos)
        << module.error().detailed();

    // A query meant for the hub is never served by a client.
    const std::pair<std::string, CrateResult<void>> queries[] = {
        {"WebSocketLauncherEngineLive",
         process<Engine>(engine, alt::ToServerRequestData{}, "context-query")},
        {"WebSocketLauncherRenderWebPage",
         process<Page>(page, alt::ToServerRequestData{}, "context-query")},
    };
    for (const auto& [role, outcome] : queries) {
        ASSERT_FALSE(outcome) << role;
        ASSERT_EQ(outcome.error().size(), 1u);
        EXPECT_NE(outcome.error().elements()[0]->debug_text(true).find(
                      "receive in client: " + role + ", not expect:\nCommandToServerRequest {"),
                  std::string::npos)
            << outcome.error().detailed();
    }
}

TEST(ProcessWithReceivedResponseWrapper, AWrapperWithoutTheResponseTypeRefusesItWithItsSource) {
    const auto engine = role_at<WebSocketLauncherEngineLive>(29105);
    const auto page = role_at<WebSocketLauncherRenderWebPage>(29106);
    DataStreamPacketMeta meta;
    meta.m_context_id = "context-refused";
    const auto engine_refusal = park_on_future(Engine::process_with_received_response_wrapper<
                                               bridge::CommandWrapperReceivedResponseLiveEngine>(
        engine, bridge::CommandToTencentLiveClientResponse{}, meta));
    const auto page_refusal = park_on_future(Page::process_with_received_response_wrapper<
                                             bridge::CommandWrapperReceivedResponseVideoViewRender>(
        page, bridge::CommandToServiceManagerResponse{}, meta));
    const std::pair<const CrateResult<void>*, std::string> cases[] = {
        {&engine_refusal,
         "command_wrapper_system/client_live_engine/"
         "command_wrapper_received_response_live_engine:11, CommandToTencentLiveClientResponse"},
        {&page_refusal,
         "command_wrapper_system/client_video_render_page/"
         "command_wrapper_received_response_video_view_render:25, "
         "CommandToServiceManagerResponse"},
    };
    for (const auto& [outcome, source] : cases) {
        ASSERT_FALSE(*outcome);
        ASSERT_EQ(outcome->error().size(), 1u);
        const std::string text = outcome->error().elements()[0]->debug_text(true);
        EXPECT_EQ(text.rfind(source, 0), 0u) << text;
        EXPECT_NE(text.find(", from_data_field_value not support yet"), std::string::npos) << text;
    }
    EXPECT_NE(engine_refusal.error().detailed().find(", CommandToTencentLiveClientResponse, "),
              std::string::npos);
    EXPECT_NE(page_refusal.error().detailed().find(", CommandToServiceManagerResponse, "),
              std::string::npos);
}

TEST(ProcessWithReceivedRequestWrapper,
     OnlyTheRoleOwnRequestsAreServedAndAFailedRouterSendsNothing) {
    const auto engine = role_at<WebSocketLauncherEngineLive>(29107);
    const auto client = park_on_future(Engine::get_client_launcher(engine));
    const auto queued = [&] { return client.m_queue.receiver().try_write().value()->try_recv(); };

    // A render-page request reaches the engine's member, which does not serve it.
    EXPECT_TRUE(process<Engine>(engine, alt::ToTencentLiveRenderRequestData{}, "context-render"));
    EXPECT_FALSE(queued());

    // The engine's own request goes to its router; without the adapter plug-in the router fails,
    // that failure is the packet's outcome and no reply is queued.
    const auto served =
        process<Engine>(engine, alt::ToTencentLiveClientRequestData{}, "context-tencent");
    ASSERT_FALSE(served);
    EXPECT_FALSE(queued());
}

}  // namespace
