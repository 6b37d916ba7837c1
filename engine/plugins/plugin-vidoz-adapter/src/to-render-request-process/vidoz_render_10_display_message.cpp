// Event 10: a text for the page to show.

#include <utility>

#include "vidoz_render_event.hpp"
#include "vidoz_rtc_event_handler.hpp"

namespace vidoz_adapter {

ToRender10DisplayMessageResponse VidozRtcEventHandler::r_10_display_message(
    ToRender10DisplayMessageRequest&& request) {
    return send_render_event<10>(std::move(request));
}

}  // namespace vidoz_adapter
