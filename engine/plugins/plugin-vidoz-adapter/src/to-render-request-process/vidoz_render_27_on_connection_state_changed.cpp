// Event 27: the connection changed.

#include <utility>

#include "vidoz_render_event.hpp"
#include "vidoz_rtc_event_handler.hpp"

namespace vidoz_adapter {

ToRender27OnConnectionStateChangedResponse VidozRtcEventHandler::r_27_on_connection_state_changed(
    ToRender27OnConnectionStateChangedRequest&& request) {
    return send_render_event<27>(std::move(request));
}

}  // namespace vidoz_adapter
