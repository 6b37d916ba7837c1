#pragma once
// The Vidoz adapter's road of render events to the interface page: the sender that the event
// handler's senders call, and the answer handler it hands to entry 15_0.

#include <cstddef>
#include <cstdint>

#include "vidoz_render_messages.hpp"

namespace vidoz_adapter {

// Hands the event on without waiting; the answer is event 12's failed message noting the
// hand-off's result and the request, not the page's answer (that one is only logged).
CommandToVidozLiveRenderResponse send_request_to_vidoz_render(
    const CommandToVidozLiveRenderRequest& request);

// The answer handler of a send (context: the glue's LogContextPasser of the render response): logs
// the answer and frees the context.
std::int32_t process_to_vidoz_render_response_async_closure(void* context, const std::uint8_t* data,
                                                            std::size_t length);

}  // namespace vidoz_adapter
