// Event 12: an engine error.

#include <utility>

#include "vidoz_render_event.hpp"
#include "vidoz_rtc_event_handler.hpp"

namespace vidoz_adapter {

ToRender12VidozDebugMessageResponse VidozRtcEventHandler::r_12_vidoz_debug_message(
    ToRender12VidozDebugMessageRequest&& request) {
    return send_render_event<12>(std::move(request));
}

}  // namespace vidoz_adapter
