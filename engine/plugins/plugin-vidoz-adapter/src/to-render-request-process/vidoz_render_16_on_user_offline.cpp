// Event 16: a remote user left.

#include <utility>

#include "vidoz_render_event.hpp"
#include "vidoz_rtc_event_handler.hpp"

namespace vidoz_adapter {

ToRender16OnUserOfflineResponse VidozRtcEventHandler::r_16_on_user_offline(
    ToRender16OnUserOfflineRequest&& request) {
    return send_render_event<16>(std::move(request));
}

}  // namespace vidoz_adapter
