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

/* Byte buffers the interface fills and returns from request callbacks. */
IPC_ADDON_EXPORT void* web_socket_export_30_vec_u8_alloc(void);
IPC_ADDON_EXPORT int32_t web_socket_export_31_vec_u8_set(void* handle, const uint8_t* bytes,
                                                         size_t length);
IPC_ADDON_EXPORT void web_socket_export_32_vec_u8_free(void* handle);

#endif
