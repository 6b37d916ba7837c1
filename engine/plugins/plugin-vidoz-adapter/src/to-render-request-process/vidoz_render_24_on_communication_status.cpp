// Event 24: the call statistics.

#include <utility>

#include "vidoz_render_event.hpp"
#include "vidoz_rtc_event_handler.hpp"

namespace vidoz_adapter {

ToRender24OnCommunicationStatusResponse VidozRtcEventHandler::r_24_on_communication_status(
    ToRender24OnCommunicationStatusRequest&& request) {
    return send_render_event<24>(std::move(request));
}

}  // namespace vidoz_adapter
