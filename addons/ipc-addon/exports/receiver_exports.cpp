// The request-receiver exports 10_0, 10_1 and 11: the slot replaced on the add-on's runtime while
// the caller waits, then the add-on's own hub started once.
#include <string_view>

#include "export_guard.hpp"
#include "ipc_addon/collector/collector_closure_center.hpp"
#include "ipc_addon/collector/collector_hub.hpp"
#include "ipc_addon/ipc_addon_exports.h"
#include "vudo_base/entry_body.hpp"

namespace {

template <class Request, class Response>
int32_t register_slot(std::string_view name, ipc_addon_request_received_closure callback) {
    return ipc_addon::guarded<int32_t>(name, -1, [callback] {
        auto registered =
            vudo_base::block_on_task(ipc_addon::register_receiver<Request, Response>(callback));
        if (!registered) {
            VIZ_LOG_ERROR("{}", registered.error().detailed());
            return -1;
        }
        (void)ipc_addon::WebSocketCollectorHub::web_socket_collector_client_once();
        return 0;
    });
}

}  // namespace

IPC_ADDON_EXPORT int32_t web_socket_export_10_0_register_to_vidoz_request_received(
    ipc_addon_request_received_closure callback) {
    return register_slot<ipc_addon::CommandToVidozRequest, ipc_addon::CommandToVidozResponse>(
        "web_socket_export_10_0_register_to_vidoz_request_received", callback);
}

IPC_ADDON_EXPORT int32_t web_socket_export_10_1_register_to_tencent_live_request_received(
    ipc_addon_request_received_closure callback) {
    return register_slot<ipc_addon::CommandToTencentLiveRequest,
                         ipc_addon::CommandToTencentLiveResponse>(
        "web_socket_export_10_1_register_to_tencent_live_request_received", callback);
}

IPC_ADDON_EXPORT int32_t web_socket_export_11_register_to_face_native_request_received(
    ipc_addon_request_received_closure callback) {
    return register_slot<ipc_addon::CommandToFaceNativeRequest,
                         ipc_addon::CommandToFaceNativeResponse>(
        "web_socket_export_11_register_to_face_native_request_received", callback);
}
