#pragma once
// The render page's replies to the engine's render events must answer the event. A reply decodes
// from the page's envelope with every choice that the page left out at its first member, so a
// reply without an event member, without a success or failure member, or of another event or
// command set reads as a success of some event; the engine's request takes the page's reply only
// when it holds the event's own member with its state, and otherwise gets that event's failure.

#include <optional>

#include "vudo_proto_socket_bridge/wrapper_client_trait_system/answer_demand.hpp"
#include "vudo_proto_socket_bridge/wrapper_client_trait_system/command_wrappers.hpp"

namespace vudo_web_socket {

// The answer that the page owes for a render event of the Tencent or the Vidoz set.
struct RenderPageDemand {
    vudo_proto_socket_bridge::AnswerDemand answer;
    bool tencent = true;
};

// The demand of a Tencent or Vidoz render event; none for other requests.
std::optional<RenderPageDemand> render_page_demand(
    const vudo_proto_socket_bridge::CommandWrapperSendRequestLiveEngine& request);

// The page's reply when it answers the demanded event, else the event's failure in its set's
// reply, whose reason names what was missing; a refusal is logged at error level.
vudo_proto_socket_bridge::CommandWrapperReceivedResponseLiveEngine render_page_answer(
    const RenderPageDemand& demand,
    vudo_proto_socket_bridge::CommandWrapperReceivedResponseLiveEngine reply);

}  // namespace vudo_web_socket
