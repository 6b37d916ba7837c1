// The live engine's router: each command set goes to the plug-in that serves it (the RTC
// adapters, the face kits, the unified-live plug-ins, and the command hub's own shared-memory
// entry) through its proxy stub, and its reply comes back in the set's alternative of
// CommandWrapperSendResponseLiveEngine. The RTC adapters' replies are taken only when they answer
// the request's command; otherwise the requester gets that command's failure. A Tencent room entry
// or switch without a room identity gets that failure without reaching the adapter.

#include "tencent_room_identity.hpp"
#include "vudo_base/plugin_entry_points.hpp"
#include "vudo_proto_socket_bridge/wrapper_client_trait_system/answer_demand.hpp"
#include "vudo_proto_socket_bridge/wrapper_client_trait_system/trait_wrapper_received_request.hpp"
#include "wrapper_client_trait_system/message_route.hpp"

namespace vudo_proto_socket_bridge {

namespace {

using Result = vizuzaror_base::CrateResult<CommandWrapperSendResponseLiveEngine>;
using RequestStub = std::int32_t (*)(const std::uint8_t*, std::size_t, void*, PluginReplyCallback);
namespace alternatives = CommandWrapperReceivedRequestLiveEngineAlternatives;

// Why a request of a set with an answer table is answered with its command's failure instead of
// going to the adapter, or none.
template <class Request>
using RequestRefusal = std::optional<vizuzaror_base::CrateError> (*)(const Request&);

// The command a request of a set with an answer table names: its choice's held member.
std::uint32_t held_command(const CommandToTencentLiveClientRequest& request) {
    return held_member(request.to_tencent_live_request_either_data);
}
std::uint32_t held_command(const CommandToVidozLiveClientRequest& request) {
    return held_member(request.to_live_vidoz_request_either_data);
}

template <class Reply, class Request>
Result route_message(const Request& request, RequestStub stub, std::string_view prefix,
                     std::source_location where, const LiveAnswerSet* answers,
                     std::type_identity_t<RequestRefusal<Request>> refusal) {
    std::vector<std::uint8_t> bytes = request.encode_to_vec();
    std::optional<AnswerDemand> demand;
    if constexpr (requires { held_command(request); }) {
        if (answers != nullptr) demand = answer_demand(*answers, held_command(request));
    }
    if (refusal != nullptr && demand) {
        if (auto refused = refusal(request)) {
            StubOutcome<Reply> outcome{.result = 0, .slot = {}};
            outcome.slot.demand = demand;
            outcome.slot.refusal = std::move(refused);
            return wrap_reply<CommandWrapperSendResponseLiveEngine>(std::move(outcome), request,
                                                                    prefix, where);
        }
    }
    auto outcome = call_with_reply_slot<Reply>(
        [&](void* context, PluginReplyCallback decoder) {
            return stub(bytes.data(), bytes.size(), context, decoder);
        },
        demand);
    bytes = {};
    return wrap_reply<CommandWrapperSendResponseLiveEngine>(std::move(outcome), request, prefix,
                                                            where);
}

// One row per alternative: its stub, its reply type, the prefix of its failure text, the answer
// table that its replies must follow, if any, and the check of its requests, if any.
#define VUDO_LIVE_ENGINE_ROUTE(alternative, entry, reply, prefix, answers, refusal)     \
    Result route(const alternatives::alternative& request) {                            \
        return route_message<reply>(request.value, &plugin_r_##entry, prefix,           \
                                    std::source_location::current(), answers, refusal); \
    }
VUDO_LIVE_ENGINE_ROUTE(ClientReceivedRequestToVidozLive,
                       vidoz_adapter_10_0_process_to_live_vidoz_client_request,
                       CommandToVidozLiveClientResponse,
                       "plugin_r_vidoz_adapter_10_0_process_to_live_vidoz_client_request error: ",
                       &kVidozLiveClientAnswerSet, nullptr)
VUDO_LIVE_ENGINE_ROUTE(ClientReceivedRequestToTencentLive,
                       trtc_adapter_10_0_process_to_live_tencent_client_request,
                       CommandToTencentLiveClientResponse,
                       "plugin_r_trtc_adapter_10_0_process_to_live_tencent_client_request error: ",
                       &kTencentLiveClientAnswerSet, &tencent_room_identity_refusal)
VUDO_LIVE_ENGINE_ROUTE(ClientReceivedRequestToFaceUNative,
                       face_kit_u_10_0_process_to_face_u_client_request,
                       CommandToUFaceNativeResponse,
                       "plugin_r_face_kit_u_10_0_process_to_face_u_client_request error: ", nullptr,
                       nullptr)
VUDO_LIVE_ENGINE_ROUTE(ClientReceivedRequestToFaceBNative,
                       face_kit_b_10_0_process_to_face_b_client_request,
                       CommandToBFaceNativeResponse,
                       "plugin_r_face_kit_b_10_0 process_to_face_b_client_request error: ", nullptr,
                       nullptr)
VUDO_LIVE_ENGINE_ROUTE(ClientReceivedRequestToFaceTNative,
                       face_kit_tn_10_0_process_to_face_t_client_request,
                       CommandToTFaceNativeResponse,
                       "plugin_r_face_kit_tn_10_0_process_to_face_t_client_request error: ",
                       nullptr, nullptr)
VUDO_LIVE_ENGINE_ROUTE(ClientReceivedRequestToGenericZgoLive,
                       live_unified_z_10_0_process_to_live_zgo_client_request,
                       CommandToZgoLiveClientResponse,
                       "plugin_r_live_unified_z_10_0_process_to_live_zgo_client_request error: ",
                       nullptr, nullptr)
VUDO_LIVE_ENGINE_ROUTE(
    ClientReceivedRequestToGenericVolcanoLive,
    live_unified_v_10_0_process_to_live_volcano_client_request, CommandToVolcanoLiveClientResponse,
    "plugin_r_live_unified_v_10_0_process_to_live_volcano_client_request error: ", nullptr, nullptr)
VUDO_LIVE_ENGINE_ROUTE(
    ClientReceivedRequestToGenericTencentLive,
    live_unified_t_10_0_process_to_live_generic_tencent_client_request,
    CommandToGenericTencentLiveClientResponse,
    "plugin_r_live_unified_t_10_0_process_to_live_generic_tencent_client_request error: ", nullptr,
    nullptr)
VUDO_LIVE_ENGINE_ROUTE(ClientReceivedRequestToSharedMemory,
                       command_hub_11_0_process_to_native_memory_client_request,
                       CommandToSharedMemoryClientResponse,
                       "plugin_r_command_hub_11_0 process_to_native_memory_client_request error: ",
                       nullptr, nullptr)
#undef VUDO_LIVE_ENGINE_ROUTE

}  // namespace

RoutingTask<CommandWrapperSendResponseLiveEngine>
TraitWrapperReceivedRequest::process_wrapped_request(
    CommandWrapperReceivedRequestLiveEngine wrapper, ProtoClientInfo, std::int32_t) {
    log_routing<CommandWrapperReceivedRequestLiveEngine>(" received to self request: ", wrapper);
    Result result =
        std::visit([](const auto& request) { return route(request); },
                   static_cast<const CommandWrapperReceivedRequestLiveEngine::Variant&>(wrapper));
    if (result)
        log_routing<CommandWrapperReceivedRequestLiveEngine>(" launch to self response: ", *result);
    co_return result;
}

}  // namespace vudo_proto_socket_bridge
