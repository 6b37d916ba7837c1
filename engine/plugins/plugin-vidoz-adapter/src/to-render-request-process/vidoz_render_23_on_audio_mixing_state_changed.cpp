// Event 23: the mixed audio file changed state.

#include "vidoz_render_event.hpp"
#include "vidoz_rtc_event_handler.hpp"

namespace vidoz_adapter {

ToRender23OnAudioMixingStateChangedResponse
VidozRtcEventHandler::r_23_on_audio_mixing_state_changed(
    ToRender23OnAudioMixingStateChangedRequest&& request) {
    return send_render_event<23>(ToRender23OnAudioMixingStateChangedRequest{request});
}

}  // namespace vidoz_adapter
