// Event 22: an audio or video device changed state.

#include <utility>

#include "vidoz_render_event.hpp"
#include "vidoz_rtc_event_handler.hpp"

namespace vidoz_adapter {

ToRender22OnDeviceStateChangedResponse VidozRtcEventHandler::r_22_on_device_state_changed(
    ToRender22OnDeviceStateChangedRequest&& request) {
    return send_render_event<22>(std::move(request));
}

}  // namespace vidoz_adapter
