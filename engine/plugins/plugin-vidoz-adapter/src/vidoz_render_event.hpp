#pragma once
// One render event's send: the request goes into its field of the render request, the road
// hands it on, and the answer of the same field comes out of what the road returns (an empty
// answer unless the road's placeholder holds that field, as for event 12).

#include <cstddef>
#include <type_traits>
#include <utility>

#include "vidoz_render_messages.hpp"
#include "vidoz_render_road.hpp"

namespace vidoz_adapter {

template <std::size_t Event, class Request>
auto send_render_event(Request&& request) {
    constexpr std::size_t kRequestField = Event - 9;  // after the empty member
    constexpr std::size_t kResponseField = Event - 10;
    CommandToVidozLiveRenderRequest command;
    auto& chosen =
        command.to_render_vidoz_request_either_data.emplace(std::in_place_index<kRequestField>);
    auto& slot = std::get<kRequestField>(chosen).value;
    static_assert(std::is_same_v<std::remove_cvref_t<decltype(slot)>, Request>);
    slot = std::forward<Request>(request);
    CommandToVidozLiveRenderResponse placeholder = send_request_to_vidoz_render(command);
    auto& either = placeholder.to_render_vidoz_response_either_data;
    using Answer = std::remove_cvref_t<decltype(std::get<kResponseField>(*either).value)>;
    if (!either || either->index() != kResponseField) return Answer{};
    return Answer(std::move(std::get<kResponseField>(*either).value));
}

}  // namespace vidoz_adapter
