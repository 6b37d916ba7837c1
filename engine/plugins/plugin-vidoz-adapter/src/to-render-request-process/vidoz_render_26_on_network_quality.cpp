// Event 26: a user's network quality.

#include <utility>

#include "vidoz_render_event.hpp"
#include "vidoz_rtc_event_handler.hpp"

namespace vidoz_adapter {

ToRender26OnNetworkQualityResponse VidozRtcEventHandler::r_26_on_network_quality(
    ToRender26OnNetworkQualityRequest&& request) {
    return send_render_event<26>(std::move(request));
}

}  // namespace vidoz_adapter
