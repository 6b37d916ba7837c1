// Event 14: a stream subscription changed state.

#include <utility>

#include "vidoz_render_event.hpp"
#include "vidoz_rtc_event_handler.hpp"

namespace vidoz_adapter {

ToRender14OnSubscribeStateChangedResponse VidozRtcEventHandler::r_14_on_subscribe_state_changed(
    ToRender14OnSubscribeStateChangedRequest&& request) {
    return send_render_event<14>(std::move(request));
}

}  // namespace vidoz_adapter
