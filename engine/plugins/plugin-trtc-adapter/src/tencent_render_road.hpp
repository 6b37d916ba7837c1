#pragma once
// The Tencent adapter's road of render commands to the interface page: the sender that the
// event handlers call, handing the typed command to the command hub.

#include "tencent_render_messages.hpp"

namespace trtc_adapter {

// Hands the command on without waiting; the answer is command 10's failed message noting the
// hand-off's result and the request, not the page's answer (that one is only logged).
CommandToTencentLiveRenderResponse send_request_to_tencent_render(
    CommandToTencentLiveRenderRequest request);

}  // namespace trtc_adapter
