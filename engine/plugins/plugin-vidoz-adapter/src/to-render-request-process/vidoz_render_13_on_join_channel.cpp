// Event 13: a channel joined or rejoined.

#include <utility>

#include "vidoz_render_event.hpp"
#include "vidoz_rtc_event_handler.hpp"

namespace vidoz_adapter {

ToRender13OnJoinChannelResponse VidozRtcEventHandler::r_13_on_join_channel(
    ToRender13OnJoinChannelRequest&& request) {
    return send_render_event<13>(std::move(request));
}

}  // namespace vidoz_adapter
