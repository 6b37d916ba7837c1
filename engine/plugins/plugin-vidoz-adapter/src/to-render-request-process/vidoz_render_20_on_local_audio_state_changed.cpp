// Event 20: the local audio changed state.

#include <utility>

#include "vidoz_render_event.hpp"
#include "vidoz_rtc_event_handler.hpp"

namespace vidoz_adapter {

ToRender20OnLocalAudioStateChangedResponse VidozRtcEventHandler::r_20_on_local_audio_state_changed(
    ToRender20OnLocalAudioStateChangedRequest&& request) {
    return send_render_event<20>(std::move(request));
}

}  // namespace vidoz_adapter
