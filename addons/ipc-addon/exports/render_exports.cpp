// The render exports 20_0, 20_1 and 21: one generic routine, per render set.
#include "export_guard.hpp"
#include "ipc_addon/ipc_addon_exports.h"
#include "ipc_addon/render/render_page_request.hpp"

IPC_ADDON_EXPORT int32_t web_socket_export_20_0_launch_to_render_request(
    const uint8_t* request, uint64_t request_len, void* context,
    ipc_addon_render_answer_closure callback) {
    return ipc_addon::guarded<int32_t>("web_socket_export_20_0_launch_to_render_request", -1, [&] {
        return ipc_addon::launch_to_render_request(request, request_len, context, callback);
    });
}

IPC_ADDON_EXPORT int32_t web_socket_export_20_1_launch_to_tencent_render_request(
    const uint8_t* request, uint64_t request_len, void* context,
    ipc_addon_render_answer_closure callback) {
    return ipc_addon::guarded<int32_t>("web_socket_export_20_1_launch_to_tencent_render_request",
                                       -1, [&] {
                                           return ipc_addon::launch_to_tencent_render_request(
                                               request, request_len, context, callback);
                                       });
}

IPC_ADDON_EXPORT int32_t web_socket_export_21_launch_to_face_render_request(
    const uint8_t* request, uint64_t request_len, void* context,
    ipc_addon_render_answer_closure callback) {
    return ipc_addon::guarded<int32_t>("web_socket_export_21_launch_to_face_render_request", -1,
                                       [&] {
                                           return ipc_addon::launch_to_face_render_request(
                                               request, request_len, context, callback);
                                       });
}
