#pragma once
// The Tencent adapter's road of render commands to the interface page: the sender that the
// event handlers call, and the answer handlers it hands to entry 15_0.

#include <cstddef>
#include <cstdint>

#include "tencent_render_messages.hpp"

namespace trtc_adapter {

// Hands the command on without waiting; the answer is command 10's failed message noting the
// hand-off's result and the request, not the page's answer (that one is only logged).
CommandToTencentLiveRenderResponse send_request_to_tencent_render(
    const CommandToTencentLiveRenderRequest& request);

// The answer handler of a send (context: a LogContextPasser of the render response): logs the
// answer and frees the context.
std::int32_t process_to_tencent_render_response_async_closure(void* context,
                                                              const std::uint8_t* data,
                                                              std::size_t length);

}  // namespace trtc_adapter
