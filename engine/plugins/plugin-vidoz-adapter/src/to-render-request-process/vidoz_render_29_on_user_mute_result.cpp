// Event 29: a remote user muted or unmuted a stream.

#include <utility>

#include "vidoz_render_event.hpp"
#include "vidoz_rtc_event_handler.hpp"

namespace vidoz_adapter {

ToRender29OnUserMuteResultResponse VidozRtcEventHandler::r_29_on_user_mute_result(
    ToRender29OnUserMuteResultRequest&& request) {
    return send_render_event<29>(std::move(request));
}

}  // namespace vidoz_adapter
