// Event 11: a permission the engine lacks.

#include "vidoz_render_event.hpp"
#include "vidoz_rtc_event_handler.hpp"

namespace vidoz_adapter {

ToRender11OnPermissionErrorResponse VidozRtcEventHandler::r_11_on_permission_error(
    ToRender11OnPermissionErrorRequest&& request) {
    return send_render_event<11>(ToRender11OnPermissionErrorRequest{request});
}

}  // namespace vidoz_adapter
