// Event 19: a remote video stream changed state.

#include <utility>

#include "vidoz_render_event.hpp"
#include "vidoz_rtc_event_handler.hpp"

namespace vidoz_adapter {

ToRender19OnVideoRemoteStateChangedResponse
VidozRtcEventHandler::r_19_on_video_remote_state_changed(
    ToRender19OnVideoRemoteStateChangedRequest&& request) {
    return send_render_event<19>(std::move(request));
}

}  // namespace vidoz_adapter
