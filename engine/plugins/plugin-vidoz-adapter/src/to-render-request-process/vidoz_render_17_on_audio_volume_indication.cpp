// Event 17: the speakers' volumes.

#include <utility>

#include "vidoz_render_event.hpp"
#include "vidoz_rtc_event_handler.hpp"

namespace vidoz_adapter {

ToRender17OnAudioVolumeIndicationResponse VidozRtcEventHandler::r_17_on_audio_volume_indication(
    ToRender17OnAudioVolumeIndicationRequest&& request) {
    return send_render_event<17>(std::move(request));
}

}  // namespace vidoz_adapter
