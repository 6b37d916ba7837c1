#pragma once
// One render event's send: the request goes into its field of the render request, the road
// hands it on, and the answer of the same field comes out of what the road returns (an empty
// answer unless the road's placeholder holds that field, as for event 12).

#include <cstddef>
#include <type_traits>
#include <utility>

#include "vidoz_render_messages.hpp"
#include "vidoz_render_road.hpp"
#include "vudo_google_proto/oneof.hpp"

namespace vidoz_adapter {

template <std::size_t Event, class Request>
auto send_render_event(Request&& request) {
    // The request's and the answer's alternatives are those whose field number is the event's.
    CommandToVidozLiveRenderRequest command;
    using RequestAlt = vudo_google_proto::OneofAlternativeOfNumber<
        Event, std::remove_cvref_t<decltype(*command.to_render_vidoz_request_either_data)>>;
    auto& chosen = command.to_render_vidoz_request_either_data.emplace(RequestAlt{});
    auto& slot = std::get<RequestAlt>(chosen).value;
    static_assert(std::is_same_v<std::remove_cvref_t<decltype(slot)>, Request>);
    slot = std::forward<Request>(request);
    CommandToVidozLiveRenderResponse placeholder = send_request_to_vidoz_render(std::move(command));
    auto& either = placeholder.to_render_vidoz_response_either_data;
    using AnswerAlt =
        vudo_google_proto::OneofAlternativeOfNumber<Event, std::remove_cvref_t<decltype(*either)>>;
    using Answer = decltype(AnswerAlt::value);
    if (!either || !std::holds_alternative<AnswerAlt>(*either)) return Answer{};
    return Answer(std::move(std::get<AnswerAlt>(*either).value));
}

}  // namespace vidoz_adapter
