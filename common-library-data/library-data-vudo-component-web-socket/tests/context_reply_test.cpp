// Requests and replies by context identifier in one process: the identifier's form, a request to a
// client type answered through its pending-reply map, the hand-overs that find no waiter (twice,
// unknown, the other role's map, a waiter that gave up), and replies through packet processing. The
// hub client's own queue stands in for the hub: a replier task takes the queued request packet and
// hands the answer over.

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "outside_tool.hpp"
#include "vizuzaror_base/async/join.hpp"
#include "vizuzaror_base/async/park_on_future.hpp"
#include "vizuzaror_base/async/race.hpp"
#include "vizuzaror_base/files/platform_env.hpp"
#include "vudo_proto_socket_bridge/wrapper_client_trait_system/command_wrappers.hpp"
#include "vudo_web_socket/component_logic_web_socket_native/process_packet.hpp"
#include "vudo_web_socket/component_logic_web_socket_native/trait_web_socket_sender_receiver.hpp"

namespace {

using namespace vudo_web_socket;
using vizuzaror_base::CrateResult;
using vizuzaror_base::park_on_future;
using vizuzaror_base::Task;
using Engine = TraitWebSocketSenderReceiver<WebSocketLauncherEngineLive>;
using EngineRequest = vudo_proto_socket_bridge::CommandWrapperSendRequestLiveEngine;
using EngineResponse = vudo_proto_socket_bridge::CommandWrapperReceivedResponseLiveEngine;
using RenderResponse = vudo_proto_socket_bridge::CommandWrapperReceivedResponseVideoViewRender;
namespace port_source = ::vudo_google_proto::web_socket::proto_server_info::proto_server_info::
    listening_port_info::port_info_either_data_enum;

constexpr std::string_view kPageSuffix = "-with-type--web-client-video-render-webpage";

// An engine role whose hub is never started: its packets stay in its client's queue. Each test
// takes its own port so that no two share a queue.
WebSocketLauncherEngineLive engine_at(std::uint32_t port) {
    ListeningPortInfo info;
    info.port_info_either_data_enum = port_source::StaticListeningPort{port};
    return Engine::once_create(std::move(info));
}

// The response of the wrapper's second alternative, so a default value cannot pass for it.
EngineResponse second_engine_response() {
    return EngineResponse(std::variant_alternative_t<1, EngineResponse::Variant>{});
}

std::size_t waiting() { return (*once_cell_receive_response<EngineResponse>())->size(); }

struct Taken {
    std::string context_id;
    std::int32_t code = 0;
    std::int32_t target_type = -1;
};

// Takes the next packet of the role's queue and, when given one, hands `answer` over under it.
Task<CrateResult<Taken>> answer_next(WebSocketLauncherEngineLive role,
                                     std::optional<EngineResponse> answer) {
    const auto client = co_await Engine::get_client_launcher(std::move(role));
    auto receiver = co_await client.m_queue.receiver().write();
    auto item = co_await receiver->recv();
    if (!item) co_return std::unexpected(VIZ_ERR("queue closed"));
    client.m_queue.taken(*item);
    Taken taken;
    taken.context_id = item->m_packet.context_id;
    taken.code = item->m_packet.code_enum_type_data.value_or(-1);
    if (const auto* type = std::get_if<1>(&*item->m_packet.destination))
        taken.target_type = type->value;
    if (answer) {
        auto handed = receive_wrapped_response(std::move(*answer), taken.context_id);
        if (!handed) co_return std::unexpected(std::move(handed).error());
    }
    co_return taken;
}

// Takes the next packet, offers answers that must reach nobody (the identifier with one byte
// changed, an unknown one, the render page's wrapper under the right one), then the right answer.
Task<CrateResult<Taken>> answer_after_wrong_ones(WebSocketLauncherEngineLive role) {
    auto got = co_await answer_next(std::move(role), std::nullopt);
    if (!got) co_return got;
    const std::string id = got->context_id;
    const std::vector<std::string> wrong_ids = {id + " ", "C" + id.substr(1), "context-unknown"};
    for (const auto& wrong : wrong_ids) {
        auto handed = receive_wrapped_response(second_engine_response(), wrong);
        if (handed ||
            handed.error().detailed().find("value_unwrap_position is empty") == std::string::npos)
            co_return std::unexpected(VIZ_ERR("a wrong identifier was answered: " + wrong));
    }
    auto other = receive_wrapped_response(RenderResponse{}, id);
    if (other) co_return std::unexpected(VIZ_ERR("the render page's map held the engine's entry"));
    auto handed = receive_wrapped_response(second_engine_response(), id);
    if (!handed) co_return std::unexpected(std::move(handed).error());
    co_return got;
}

// Takes the next packet and hands packets under its identifier to the engine's packet
// processing: the render page's response (not the engine's: it completes at once and the request
// still waits), a request of the render page (not served by the engine: nothing happens), an
// empty envelope (fails), then the engine's own response.
Task<CrateResult<Taken>> offer_envelopes(WebSocketLauncherEngineLive role) {
    namespace alt = vudo_proto_socket_bridge::envelope;
    using Either = vudo_proto_socket_bridge::ToTargetEitherData;
    auto got = co_await answer_next(role, std::nullopt);
    if (!got) co_return got;
    const auto packet = [&](vudo_google_proto::Optional<Either> either) {
        auto envelope = std::make_shared<CommandDataToTarget>();
        envelope->to_target_either_data = std::move(either);
        DataStreamPacketClientSideOf<ProtoPacketData> made;
        made.m_meta.m_context_id = got->context_id;
        made.m_packet_content_message = std::move(envelope);
        return made;
    };
    auto other_task =
        Engine::process_packet(packet(Either(alt::ToTencentLiveClientResponseData{})), role);
    auto other = co_await other_task;
    if (!other || waiting() != 1)
        co_return std::unexpected(VIZ_ERR("the render page's response was not passed over"));
    auto request_task =
        Engine::process_packet(packet(Either(alt::ToTencentLiveRenderRequestData{})), role);
    auto request = co_await request_task;
    if (!request || waiting() != 1)
        co_return std::unexpected(VIZ_ERR("a request was taken for a response"));
    auto empty_task = Engine::process_packet(packet(std::nullopt), role);
    auto empty = co_await empty_task;
    if (empty || empty.error().detailed().find("to target data empty") == std::string::npos)
        co_return std::unexpected(VIZ_ERR("an empty envelope did not fail"));
    auto own_task =
        Engine::process_packet(packet(Either(alt::ToTencentLiveRenderResponseData{})), role);
    auto own = co_await own_task;
    if (!own) co_return std::unexpected(std::move(own).error());
    co_return got;
}

// protoc's bytes of the hub envelope written in its text form, or its text of a render reply.
std::vector<std::uint8_t> protoc_envelope(const std::string& text) {
    const std::string out =
        outside_tool::run(std::string("cd '") + VIRAV_PROTO_ROOT + "' && '" + VIRAV_PROTOC +
                              "' -I. --encode=command.command_data_to_target.CommandDataToTarget "
                              "proto_google_orrin/command/command_data_to_target.proto",
                          text)
            .value_or("");
    return {out.begin(), out.end()};
}
std::string protoc_text(const std::string& set, const std::vector<std::uint8_t>& bytes) {
    const std::string module = set == "tencent" ? "module_live_tencent/to_tencent_live_render"
                                                : "module_live_vidoz/to_vidoz_live_render";
    const std::string message = set == "tencent" ? "CommandToTencentLiveRenderResponse"
                                                 : "CommandToVidozLiveRenderResponse";
    const std::string file = "command_to_" + set + "_live_render";
    std::string package = "command/" + module + "/" + file;
    for (char& c : package) c = c == '/' ? '.' : c;
    return outside_tool::run(std::string("cd '") + VIRAV_PROTO_ROOT + "' && '" + VIRAV_PROTOC +
                                 "' -I. --decode=" + package + "." + message +
                                 " proto_google_orrin/command/" + module + "/" + file + ".proto",
                             std::string(bytes.begin(), bytes.end()))
        .value_or("");
}

// Takes the next packet and runs the engine's packet processing on the envelope decoded from
// `bytes` under its identifier, as the hub client does with the page's reply.
Task<CrateResult<Taken>> answer_with_envelope(WebSocketLauncherEngineLive role,
                                              std::vector<std::uint8_t> bytes) {
    auto got = co_await answer_next(role, std::nullopt);
    if (!got) co_return got;
    auto envelope = CommandDataToTarget::decode(bytes);
    if (!envelope) co_return std::unexpected(std::move(envelope).error());
    DataStreamPacketClientSideOf<ProtoPacketData> made;
    made.m_meta.m_context_id = got->context_id;
    made.m_packet_content_message = std::make_shared<CommandDataToTarget>(*std::move(envelope));
    auto processed_task = Engine::process_packet(made, role);
    auto processed = co_await processed_task;
    if (!processed) co_return std::unexpected(std::move(processed).error());
    co_return got;
}

bool ends_with(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

TEST(WebSocketContextIdent, FormAndSuffixes) {
    const std::string head =
        "context-" + std::to_string(vizuzaror_base::CrossedProcess::process_id()) + "-";
    struct Case {
        std::string suffix;
        std::string tail;
    };
    const Case cases[] = {
        {std::string(WebSocketContextIdent::kServerSuffix), "-to-server"},
        {WebSocketContextIdent::client_type_suffix(1), std::string(kPageSuffix)},
        {WebSocketContextIdent::client_type_suffix(12), "-with-type--web-client-udp-downloader"},
        {WebSocketContextIdent::client_type_suffix(-100), "-with-type--web-client-unknown"},
        {WebSocketContextIdent::client_type_suffix(77), "-with-type--web-client-unknown"},
        {" x ", "- x "},
    };
    for (const auto& c : cases) {
        const auto ident = WebSocketContextIdent::context_ident(c.suffix);
        EXPECT_EQ(ident.rfind(head, 0), 0u) << ident;
        EXPECT_TRUE(ends_with(ident, c.tail)) << ident;
    }
    for (const std::string blank : {"", "   ", "\t\n"}) {
        const auto ident = WebSocketContextIdent::context_ident(blank);
        EXPECT_NE(ident.back(), '-') << ident;
        EXPECT_EQ(ident.find(blank.empty() ? "\x01" : blank), std::string::npos) << ident;
    }
    EXPECT_NE(WebSocketContextIdent::context_ident("a"), WebSocketContextIdent::context_ident("a"));
}

TEST(RequestToClientType, ReplyUnderItsIdentifierCompletesItOnceAndTheMapEmpties) {
    const auto role = engine_at(29001);
    auto [reply, taken] = park_on_future(
        vizuzaror_base::join(Engine::request_to_client_type_for_wrapped_response<EngineResponse>(
                                 role, EngineRequest{}, 3, 1),
                             answer_next(role, second_engine_response())));
    ASSERT_TRUE(taken) << taken.error().detailed();
    ASSERT_TRUE(reply) << reply.error().detailed();
    EXPECT_EQ(*reply, second_engine_response());
    EXPECT_TRUE(ends_with(taken->context_id, kPageSuffix)) << taken->context_id;
    EXPECT_EQ(taken->code, 3);
    EXPECT_EQ(taken->target_type, 1);
    EXPECT_EQ(waiting(), 0u);

    // A second answer under the same identifier finds no waiter.
    const auto again = receive_wrapped_response(second_engine_response(), taken->context_id);
    ASSERT_FALSE(again);
    const auto text = again.error().detailed();
    EXPECT_NE(text.find("context-id: " + taken->context_id + ", content: "), std::string::npos)
        << text;
    EXPECT_NE(text.find("value_unwrap_position is empty"), std::string::npos) << text;
}

TEST(RequestToClientType, AReplyHandedOverOnAnotherThreadWakesTheWaiter) {
    const auto role = engine_at(29006);
    CrateResult<Taken> taken = std::unexpected(VIZ_ERR("not run"));
    std::thread replier(
        [&] { taken = park_on_future(answer_next(role, second_engine_response())); });
    const auto reply =
        park_on_future(Engine::request_to_client_type_for_wrapped_response<EngineResponse>(
            role, EngineRequest{}, 2, 1));
    replier.join();
    ASSERT_TRUE(taken) << taken.error().detailed();
    ASSERT_TRUE(reply) << reply.error().detailed();
    EXPECT_EQ(*reply, second_engine_response());
    EXPECT_EQ(waiting(), 0u);
}

TEST(ReplyWrappedResponse, GoesToTheRequesterOnlyUnderItsIdentifierInItsCode) {
    const auto role = engine_at(29007);
    DataStreamPacketClientSideOf<ProtoPacketData> request;
    request.m_meta.m_context_id = "context-1-asked-with-type--web-client-vidoz-tencent";
    request.m_meta.m_self_device_info.client_type = 1;
    request.m_meta.m_self_device_info.client_id = "page-7";
    request.m_meta.m_code_type = 3;
    const auto sent = park_on_future(Engine::reply_wrapped_response_with_request_meta(
        role, vudo_proto_socket_bridge::CommandWrapperSendResponseLiveEngine{}, request));
    ASSERT_TRUE(sent) << sent.error().detailed();
    const auto client = park_on_future(Engine::get_client_launcher(role));
    auto receiver = client.m_queue.receiver().try_write();
    auto item = receiver.value()->try_recv();
    ASSERT_TRUE(item);
    client.m_queue.taken(*item);
    const auto& packet = item->m_packet;
    EXPECT_EQ(packet.context_id, request.m_meta.m_context_id);
    EXPECT_EQ(packet.code_enum_type_data, 3);
    EXPECT_EQ(packet.client_info, client.m_client_info);
    const auto* target = std::get_if<0>(&*packet.destination);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->value, request.m_meta.m_self_device_info);
    EXPECT_TRUE(packet.to_target_data.to_target_either_data.has_value());
}

TEST(RequestServerForResponse, GoesToTheHubInCodeFourUnderAToServerIdentifier) {
    const auto role = engine_at(29008);
    auto outcome = park_on_future(vizuzaror_base::race(
        Engine::request_server_for_response<EngineResponse>(role, EngineRequest{}),
        answer_next(role, std::nullopt)));
    ASSERT_EQ(outcome.index(), 1u);
    const auto& taken = std::get<1>(outcome);
    ASSERT_TRUE(taken) << taken.error().detailed();
    EXPECT_TRUE(ends_with(taken->context_id, "-to-server")) << taken->context_id;
    EXPECT_EQ(taken->code, 4);
    EXPECT_EQ(waiting(), 0u);
}

TEST(ReceiveWrappedResponse, NoWaiterUnderThatIdentifierIsTheMissingEntryError) {
    // A render-page answer under a waiting engine request's identifier, or under the identifier
    // with one byte changed, reaches nobody; the engine request still gets its own answer.
    const auto role = engine_at(29002);
    auto [reply, taken] = park_on_future(
        vizuzaror_base::join(Engine::request_to_client_type_for_wrapped_response<EngineResponse>(
                                 role, EngineRequest{}, 2, 1),
                             answer_after_wrong_ones(role)));
    ASSERT_TRUE(taken) << taken.error().detailed();
    ASSERT_TRUE(reply) << reply.error().detailed();
    EXPECT_EQ(*reply, second_engine_response());
    EXPECT_EQ(waiting(), 0u);
}

TEST(RequestTargetForResponse, AStepThatCannotQueueFailsTheRequestAndLeavesNoEntry) {
    const auto failed =
        park_on_future(Engine::request_target_for_response_with_closure_private<EngineResponse>(
            engine_at(29003), EngineRequest{}, "to-server",
            [](const Engine::HubClient&, std::string,
               std::shared_ptr<const CommandDataToTarget>) -> CrateResult<void> {
                return std::unexpected(VIZ_ERR("launch_packet error: SendError { .. }"));
            }));
    ASSERT_FALSE(failed);
    EXPECT_NE(failed.error().detailed().find("launch_packet error: SendError { .. }"),
              std::string::npos);
    EXPECT_EQ(waiting(), 0u);
}

TEST(RequestTargetForResponse, DroppedWaitersLeaveTheMapAndTheirLateRepliesFindNoEntry) {
    // The caller bounds its wait by racing the request: here the replier takes the packet without
    // answering and wins, and the request is dropped while it waits.
    const auto role = engine_at(29004);
    std::string last;
    for (int i = 0; i < 10000; ++i) {
        auto outcome = park_on_future(vizuzaror_base::race(
            Engine::request_to_client_type_for_wrapped_response<EngineResponse>(
                role, EngineRequest{}, 2, 1),
            answer_next(role, std::nullopt)));
        ASSERT_EQ(outcome.index(), 1u);
        ASSERT_TRUE(std::get<1>(outcome));
        last = std::get<1>(outcome)->context_id;
    }
    EXPECT_EQ(waiting(), 0u);
    const auto late = receive_wrapped_response(second_engine_response(), last);
    ASSERT_FALSE(late);
    EXPECT_NE(late.error().detailed().find("value_unwrap_position is empty"), std::string::npos);
}

TEST(ProcessPacket, OnlyTheRoleOwnResponseReachesItsWaiter) {
    const auto role = engine_at(29005);
    auto [reply, taken] = park_on_future(
        vizuzaror_base::join(Engine::request_to_client_type_for_wrapped_response<EngineResponse>(
                                 role, EngineRequest{}, 2, 1),
                             offer_envelopes(role)));
    ASSERT_TRUE(taken) << taken.error().detailed();
    ASSERT_TRUE(reply) << reply.error().detailed();
    const auto payload = std::visit(
        [](const auto& alternative) {
            return vudo_proto_helpers::short_type_name<std::decay_t<decltype(alternative.value)>>();
        },
        static_cast<const EngineResponse::Variant&>(*reply));
    EXPECT_EQ(payload, "CommandToTencentLiveRenderResponse");
    EXPECT_EQ(waiting(), 0u);
}

// The page's reply to a render event reaches the engine's request only when it holds the event's
// own member with a success or failure member; otherwise the request gets the event's failure.
TEST(RenderPageReply, IsTakenOnlyWhenItAnswersTheEvent) {
    namespace sent = vudo_proto_socket_bridge::CommandWrapperSendRequestLiveEngineAlternatives;
    struct Case {
        std::string name;
        std::string set;  // "tencent" or "vidoz": event 11 of that set
        std::string envelope;
        // Empty when the page's reply is taken; else words of the failure's reason.
        std::string reason;
    };
    const std::string tencent = "to_tencent_live_render_response_data { ";
    const std::string tencent11 = tencent + "r_on_tencent_live_anomalous_11_response { ";
    const std::string vidoz11 =
        "to_vidoz_live_render_response_data { r_on_permission_error_11_response { ";
    const std::vector<Case> cases = {
        {"answered", "tencent", tencent11 + "success_render_11_response { } } }", ""},
        {"refused by the page", "tencent",
         tencent11 + "failed_render_11_response { error_message: \"no\" } } }", ""},
        {"another event's answer", "tencent",
         tencent + "r_display_message_10_response { success_render_10_response { } } }",
         "render page reply refused for event 11: "},
        {"no event member", "tencent", tencent + "}",
         "reply without to_tencent_render_response_either_data"},
        {"no state member", "tencent", tencent11 + "} }",
         "reply without r_on_tencent_live_anomalous_11_response."
         "to_tencent_render_response_either_state_data_11"},
        {"another set's reply", "tencent", vidoz11 + "success_render_11_response { } } }",
         "reply of another command set: ClientReceivedToVidozRenderResponse"},
        {"a Vidoz event answered", "vidoz", vidoz11 + "success_render_11_response { } } }", ""},
        {"a Vidoz event without state", "vidoz", vidoz11 + "} }",
         "reply without r_on_permission_error_11_response."
         "to_vidoz_render_response_either_state_data_11"},
    };
    std::uint32_t port = 29010;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto bytes = protoc_envelope(c.envelope);
        ASSERT_FALSE(bytes.empty());
        // Event 11 is the choice's third member, after the empty member and event 10.
        EngineRequest request;
        if (c.set == "tencent") {
            auto& choice = request.emplace<sent::ClientSendRequestToTencentRender>()
                               .value.to_tencent_render_request_either_data;
            choice = vudo_google_proto::default_enum_vector<
                         std::remove_cvref_t<decltype(choice)>::value_type>()
                         .at(2);
        } else {
            auto& choice = request.emplace<sent::ClientSendRequestToVidozRender>()
                               .value.to_render_vidoz_request_either_data;
            choice = vudo_google_proto::default_enum_vector<
                         std::remove_cvref_t<decltype(choice)>::value_type>()
                         .at(2);
        }
        const auto role = engine_at(port++);
        auto [reply, taken] = park_on_future(vizuzaror_base::join(
            Engine::request_to_client_type_for_wrapped_response<EngineResponse>(role, request, 2,
                                                                                1),
            answer_with_envelope(role, bytes)));
        ASSERT_TRUE(taken) << taken.error().detailed();
        ASSERT_TRUE(reply) << reply.error().detailed();
        std::vector<std::uint8_t> given;
        if (c.set == "tencent") {
            const auto* held = std::get_if<2>(&static_cast<const EngineResponse::Variant&>(*reply));
            ASSERT_NE(held, nullptr) << reply->debug_text(false);
            given = held->value.encode_to_vec();
        } else {
            const auto* held = std::get_if<1>(&static_cast<const EngineResponse::Variant&>(*reply));
            ASSERT_NE(held, nullptr) << reply->debug_text(false);
            given = held->value.encode_to_vec();
        }
        const std::string text = protoc_text(c.set, given);
        const std::string member = c.set == "tencent"
                                       ? "r_on_tencent_live_anomalous_11_response {\n"
                                       : "r_on_permission_error_11_response {\n";
        EXPECT_EQ(text.rfind(member, 0), 0u) << text;
        if (c.reason.empty()) {
            // The page's own answer, its state as the page gave it.
            EXPECT_EQ(text.find("render page reply refused"), std::string::npos) << text;
            EXPECT_NE(text.find(c.envelope.find("failed") == std::string::npos
                                    ? "success_render_11_response"
                                    : "error_message: \"no\""),
                      std::string::npos)
                << text;
            continue;
        }
        EXPECT_NE(text.find(member + "  failed_render_11_response {\n"), std::string::npos) << text;
        EXPECT_NE(text.find(c.reason), std::string::npos) << text;
    }
    EXPECT_EQ(waiting(), 0u);
}

}  // namespace
