// Event 21: a remote audio stream changed state.

#include <utility>

#include "vidoz_render_event.hpp"
#include "vidoz_rtc_event_handler.hpp"

namespace vidoz_adapter {

ToRender21OnRemoteAudioStateChangedResponse
VidozRtcEventHandler::r_21_on_remote_audio_state_changed(
    ToRender21OnRemoteAudioStateChangedRequest&& request) {
    return send_render_event<21>(std::move(request));
}

}  // namespace vidoz_adapter
