#pragma once
// What each event handler of an inner engine holds: the engine root's address (never followed
// here) and the instance index, the stamp of every render command it sends. send() stamps a
// command's request, puts it in its alternative of the render command and hands it to the
// sender without waiting; the hand-off note that comes back is of no use to an event.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

#include "tencent_render_messages.hpp"
#include "tencent_render_road.hpp"
#include "vudo_proto_helpers/trait_convert_field_data.hpp"

namespace trtc_adapter {

using RenderRequestEither = tencent_render::command_to_tencent_live_render::
    command_to_tencent_live_render_request::ToTencentRenderRequestEitherData;

// The alternative of the render command that carries a request of type M.
template <class M>
constexpr std::size_t render_alternative_of() {
    return []<std::size_t... I>(std::index_sequence<I...>) {
        std::size_t found = 0;
        (void)((std::is_same_v<M, vudo_proto_helpers::ChoicePayload<RenderRequestEither, I>>
                    ? (found = I, true)
                    : false) ||
               ...);
        return found;
    }(std::make_index_sequence<std::variant_size_v<RenderRequestEither>>());
}

struct TencentEventStamp {
    void* engine_root;
    std::uint32_t instance_index;

    template <class M>
        requires vudo_proto_helpers::kIsChoicePayload<M, RenderRequestEither>
    void send(M request) const {
        request.engine_pointer_info.engine_pointer = reinterpret_cast<std::uintptr_t>(engine_root);
        request.engine_pointer_info.instance_index = instance_index;
        constexpr std::size_t kAlternative = render_alternative_of<M>();
        CommandToTencentLiveRenderRequest command;
        command.to_tencent_render_request_either_data.emplace(std::in_place_index<kAlternative>);
        std::get<kAlternative>(*command.to_tencent_render_request_either_data).value =
            std::move(request);
        send_request_to_tencent_render(std::move(command));
    }
};

// The value of alternative I of a request's oneof, chosen afresh.
template <std::size_t I, class Either>
auto& choose(vudo_google_proto::Optional<Either>& either) {
    either.emplace(std::in_place_index<I>);
    return std::get<I>(*either).value;
}

}  // namespace trtc_adapter
