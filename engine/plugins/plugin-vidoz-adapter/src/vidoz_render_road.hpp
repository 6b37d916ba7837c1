#pragma once
// The Vidoz adapter's road of render events to the interface page: the sender that the event
// handler's senders call, handing the typed event to the command hub.

#include "vidoz_render_messages.hpp"

namespace vidoz_adapter {

// Hands the event on without waiting; the answer is event 12's failed message noting the
// hand-off's result and the request, not the page's answer (that one is only logged).
CommandToVidozLiveRenderResponse send_request_to_vidoz_render(
    CommandToVidozLiveRenderRequest request);

}  // namespace vidoz_adapter
