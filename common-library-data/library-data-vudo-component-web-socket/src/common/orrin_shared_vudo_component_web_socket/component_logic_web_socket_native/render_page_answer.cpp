#include "vudo_web_socket/component_logic_web_socket_native/render_page_answer.hpp"

#include <algorithm>
#include <string>
#include <utility>

#include "vizuzaror_base/logging/log_macros.hpp"

namespace vudo_web_socket {

namespace {

namespace bridge = vudo_proto_socket_bridge;
using bridge::AnswerDemand;
using Reply = bridge::CommandWrapperReceivedResponseLiveEngine;
namespace sent = bridge::CommandWrapperSendRequestLiveEngineAlternatives;
namespace received = bridge::CommandWrapperReceivedResponseLiveEngineAlternatives;
using vudo_proto_helpers::LiveAnswerCheck;

// Why the reply of alternative Held does not answer the demand, or none.
template <class Held>
std::optional<std::string> refusal_of(const AnswerDemand& demand, const Reply& reply) {
    const auto* held = std::get_if<Held>(&static_cast<const Reply::Variant&>(reply));
    if (held == nullptr) return "reply of another command set: " + reply.debug_text(false);
    // The event member and its state member are the first two levels of the reply's choices;
    // a choice left out deeper down belongs to the answer's own body.
    if (const auto unset = held->value.first_unset_choice();
        unset && std::count(unset->begin(), unset->end(), '.') < 2)
        return "reply without " + *unset;
    auto answered =
        LiveAnswerCheck::answered(held->value.encode_to_vec(), demand.table, demand.command);
    if (!answered) return answered.error().compact();
    return std::nullopt;
}

template <class Held>
Reply checked(const AnswerDemand& demand, Reply reply) {
    const auto refusal = refusal_of<Held>(demand, reply);
    if (!refusal) return reply;
    const std::string reason =
        "render page reply refused for event " + std::to_string(demand.command) + ": " + *refusal;
    VIZ_LOG_ERROR("{}", reason);
    // The demand's command always has a row: it was chosen from the table.
    const auto row = LiveAnswerCheck::row_of(demand.table, demand.command);
    Held failed;
    // Our own bytes of the set's reply message: they always decode.
    failed.value =
        decltype(failed.value)::decode(LiveAnswerCheck::failed_reply(*row, reason)).value();
    return Reply(std::move(failed));
}

}  // namespace

std::optional<RenderPageDemand> render_page_demand(
    const bridge::CommandWrapperSendRequestLiveEngine& request) {
    const auto& variant =
        static_cast<const bridge::CommandWrapperSendRequestLiveEngine::Variant&>(request);
    // Render events have no member that goes unanswered, so a demand is always made.
    if (const auto* tencent = std::get_if<sent::ClientSendRequestToTencentRender>(&variant))
        return RenderPageDemand{
            *bridge::answer_demand(
                bridge::kTencentLiveRenderAnswerSet,
                bridge::held_member(tencent->value.to_tencent_render_request_either_data)),
            true};
    if (const auto* vidoz = std::get_if<sent::ClientSendRequestToVidozRender>(&variant))
        return RenderPageDemand{
            *bridge::answer_demand(
                bridge::kVidozLiveRenderAnswerSet,
                bridge::held_member(vidoz->value.to_render_vidoz_request_either_data)),
            false};
    return std::nullopt;
}

Reply render_page_answer(const RenderPageDemand& demand, Reply reply) {
    if (demand.tencent)
        return checked<received::ClientReceivedToTencentRenderResponse>(demand.answer,
                                                                        std::move(reply));
    return checked<received::ClientReceivedToVidozRenderResponse>(demand.answer, std::move(reply));
}

}  // namespace vudo_web_socket
