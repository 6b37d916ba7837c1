// Event 18: a local video source changed state.

#include <utility>

#include "vidoz_render_event.hpp"
#include "vidoz_rtc_event_handler.hpp"

namespace vidoz_adapter {

ToRender18OnVideoLocalStateChangedResponse VidozRtcEventHandler::r_18_on_video_local_state_changed(
    ToRender18OnVideoLocalStateChangedRequest&& request) {
    return send_render_event<18>(std::move(request));
}

}  // namespace vidoz_adapter
