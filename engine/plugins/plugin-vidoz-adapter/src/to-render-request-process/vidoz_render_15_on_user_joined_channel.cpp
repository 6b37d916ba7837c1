// Event 15: a remote user joined.

#include <utility>

#include "vidoz_render_event.hpp"
#include "vidoz_rtc_event_handler.hpp"

namespace vidoz_adapter {

ToRender15OnUserJoinedChannelResponse VidozRtcEventHandler::r_15_on_user_joined_channel(
    ToRender15OnUserJoinedChannelRequest&& request) {
    return send_render_event<15>(std::move(request));
}

}  // namespace vidoz_adapter
