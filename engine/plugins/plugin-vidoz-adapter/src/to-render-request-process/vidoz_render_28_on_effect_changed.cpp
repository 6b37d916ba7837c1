// Event 28: a sound effect finished.

#include <utility>

#include "vidoz_render_event.hpp"
#include "vidoz_rtc_event_handler.hpp"

namespace vidoz_adapter {

ToRender28OnEffectChangedResponse VidozRtcEventHandler::r_28_on_effect_changed(
    ToRender28OnEffectChangedRequest&& request) {
    return send_render_event<28>(std::move(request));
}

}  // namespace vidoz_adapter
