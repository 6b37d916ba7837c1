// Event 25: a remote stream's statistics.

#include <utility>

#include "vidoz_render_event.hpp"
#include "vidoz_rtc_event_handler.hpp"

namespace vidoz_adapter {

ToRender25OnRemoteMediaStatusResponse VidozRtcEventHandler::r_25_on_remote_media_status(
    ToRender25OnRemoteMediaStatusRequest&& request) {
    return send_render_event<25>(std::move(request));
}

}  // namespace vidoz_adapter
