/* The C exports of the IPC add-on as the interface's foreign-function layer calls them. Texts and
 * byte blocks cross as (pointer, byte length); the add-on copies what it keeps and never frees the
 * caller's memory. Handles are the add-on's own and are looked up before use: a null, freed,
 * unknown or other kind's handle fails (-1, or null for a handle result) and is never read. */
#ifndef IPC_ADDON_IPC_ADDON_EXPORTS_H
#define IPC_ADDON_IPC_ADDON_EXPORTS_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#define IPC_ADDON_EXPORT extern "C" __attribute__((visibility("default")))
#else
#define IPC_ADDON_EXPORT extern
#endif

/* callback(json, json length, url suffix, suffix length): 0 when the window opened. */
typedef int32_t (*ipc_addon_open_browser_closure)(const uint8_t*, uint64_t, const uint8_t*,
                                                  uint64_t);
/* callback(context, bytes, length): 0 when accepted; the bytes live during the call only. */
typedef int32_t (*ipc_addon_proto_set_closure)(void*, const uint8_t*, uint64_t);

/* Set-up: the work root and the UI-browser role's handle (null on failure). */
IPC_ADDON_EXPORT void* application_export_10_0_initialize_necessary_closure(
    const uint8_t* i_super_directory, uint64_t i_super_directory_size,
    ipc_addon_open_browser_closure i_open_browser_closure);
/* The engine's console text with its launch answer: 0, or -1 (the earlier answer kept). */
IPC_ADDON_EXPORT int32_t application_export_10_1_set_service_via_console_output(
    void* i_autonomy_manager, const uint8_t* i_process_output, uint64_t i_process_output_size);
/* Starts the UI-browser hub client at the answer's port: 0 started, -1 failed. */
IPC_ADDON_EXPORT int32_t application_export_10_2_register_connected(void* i_autonomy_pointer);
/* One record of the interface's text at the level of the LogLevelMessage bytes. */
IPC_ADDON_EXPORT void logger_export_10_print_message(const uint8_t* message, uint64_t message_len,
                                                     const uint8_t* level_message,
                                                     uint64_t level_message_len);
/* The Pepper parameters (URL-safe hexadecimal), fixed by the first call, handed to the callback
 * encoded: 0, or -1. */
IPC_ADDON_EXPORT int32_t pepper_export_10_initialize_with_arg(
    const uint8_t* i_proto_url_slice, uint64_t i_proto_url_size, void* i_launch_parameter,
    ipc_addon_proto_set_closure i_proto_set_closure);

/* callback(request bytes, length) -> a byte-buffer handle holding the encoded response, which the
 * add-on takes over; the request bytes live during the call only. */
typedef void* (*ipc_addon_request_received_closure)(const uint8_t*, size_t);
/* callback(context, response bytes, length) -> the render export's result. */
typedef int32_t (*ipc_addon_render_answer_closure)(void*, const uint8_t*, uint64_t);

/* The receivers of the requests that other processes address to the interface; the first
 * registration or render request starts the add-on's own hub. 0 registered, -1 failed. */
IPC_ADDON_EXPORT int32_t web_socket_export_10_0_register_to_vidoz_request_received(
    ipc_addon_request_received_closure callback);
IPC_ADDON_EXPORT int32_t web_socket_export_10_1_register_to_tencent_live_request_received(
    ipc_addon_request_received_closure callback);
IPC_ADDON_EXPORT int32_t web_socket_export_11_register_to_face_native_request_received(
    ipc_addon_request_received_closure callback);

/* Render commands to the video page (clients of type 1): the callback's result when the page
 * answered within one second, else -1 without a callback. */
IPC_ADDON_EXPORT int32_t web_socket_export_20_0_launch_to_render_request(
    const uint8_t* request, uint64_t request_len, void* context,
    ipc_addon_render_answer_closure callback);
IPC_ADDON_EXPORT int32_t web_socket_export_20_1_launch_to_tencent_render_request(
    const uint8_t* request, uint64_t request_len, void* context,
    ipc_addon_render_answer_closure callback);
IPC_ADDON_EXPORT int32_t web_socket_export_21_launch_to_face_render_request(
    const uint8_t* request, uint64_t request_len, void* context,
    ipc_addon_render_answer_closure callback);

/* Byte buffers the interface fills and returns from request callbacks. */
IPC_ADDON_EXPORT void* web_socket_export_30_vec_u8_alloc(void);
IPC_ADDON_EXPORT int32_t web_socket_export_31_vec_u8_set(void* handle, const uint8_t* bytes,
                                                         size_t length);
IPC_ADDON_EXPORT void web_socket_export_32_vec_u8_free(void* handle);

#endif
