/* The C exports of the IPC add-on as the interface's foreign-function layer calls them. Texts and
 * byte blocks cross as (pointer, byte length); the add-on copies what it keeps and never frees the
 * caller's memory. Handles are the add-on's own and are looked up before use: a null, freed,
 * unknown or other kind's handle fails (-1, or null for a handle result) and is never read. */
#ifndef IPC_ADDON_IPC_ADDON_EXPORTS_H
#define IPC_ADDON_IPC_ADDON_EXPORTS_H

#include <stdbool.h>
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

/* callback(context, pixels, width, height, rotation): 0 when accepted; the pixels are the slot's
 * own and live during the call only. */
typedef int32_t (*ipc_addon_frame_closure)(void*, const uint8_t*, uint32_t, uint32_t, uint32_t);

/* A reader of the channel that a URL-safe hexadecimal RenderReaderNecessaryInfo names, or null. */
IPC_ADDON_EXPORT void* shared_memory_export_60_alloc_memory_channel_reader(
    const uint8_t* i_reader_info, uint64_t i_reader_info_size);
/* The newest frame lent to the callback: 0 read, -2 read failed, -1 other failure. */
IPC_ADDON_EXPORT int32_t shared_memory_export_61_memory_channel_reader_read_data(
    void* i_reader, void* i_context, ipc_addon_frame_closure i_frame_closure);
/* Writer managers: channels by encoded ProtoSharedMemoryIdent. Answers go to the reply callback,
 * whose result the export returns (-1 without a callback). */
IPC_ADDON_EXPORT void* shared_memory_export_70_alloc_memory_writer_manager(void);
IPC_ADDON_EXPORT int32_t shared_memory_export_71_memory_writer_manager_insert(
    void* i_manager, const uint8_t* i_ident, uint64_t i_ident_size, void* i_context,
    ipc_addon_proto_set_closure i_reply_closure);
IPC_ADDON_EXPORT int32_t shared_memory_export_73_memory_writer_manager_remove(
    void* i_manager, const uint8_t* i_ident, uint64_t i_ident_size);
IPC_ADDON_EXPORT int32_t shared_memory_export_74_memory_writer_manager_write_data(
    void* i_manager, const uint8_t* i_ident, uint64_t i_ident_size, const uint8_t* i_pixels,
    uint32_t i_width, uint32_t i_height, uint32_t i_pixel_u8_count, uint32_t i_rotation);
IPC_ADDON_EXPORT int32_t shared_memory_export_75_0_memory_writer_manager_read_data(
    void* i_manager, const uint8_t* i_ident, uint64_t i_ident_size, void* i_context,
    ipc_addon_proto_set_closure i_reply_closure, bool i_is_rgba);
IPC_ADDON_EXPORT int32_t shared_memory_export_75_1_memory_writer_manager_read_all_data(
    void* i_manager, void* i_context, ipc_addon_proto_set_closure i_reply_closure, bool i_is_rgba);

/* Vidoz utilities. callback(context, bytes, length) as above. */
IPC_ADDON_EXPORT int32_t vidoz_basic_export_10_initialize_with_arg(
    void* i_context, ipc_addon_proto_set_closure i_proto_set_closure);
/* Saves an RGBA frame as a PNG file under the cached directory, one save at a time: 0 started
 * or skipped, -1 failed. */
IPC_ADDON_EXPORT int32_t vidoz_basic_export_20_save_raw_buffer_to_png_file(
    const uint8_t* i_rgba, uint64_t i_rgba_size, uint64_t i_width, uint64_t i_height,
    const uint8_t* i_name, uint64_t i_name_size);
IPC_ADDON_EXPORT int32_t vidoz_basic_export_21_set_debug_version_proto(
    void* i_context, ipc_addon_proto_set_closure i_proto_set_closure);
IPC_ADDON_EXPORT bool vidoz_basic_export_30_valid_has_video_capture_access(void);
/* callback() -> a new resource value. */
typedef uint64_t (*ipc_addon_resource_alloc_closure)(void);
IPC_ADDON_EXPORT uint64_t vidoz_basic_export_40_resource_alloc(
    void* i_manager, ipc_addon_resource_alloc_closure i_alloc_closure);
IPC_ADDON_EXPORT int32_t vidoz_basic_export_41_resource_release(void* i_manager,
                                                                uint64_t i_resource);
IPC_ADDON_EXPORT void* vidoz_basic_export_43_resource_manager(void);
/* Waits for every task of the process's task centre: 0, or -1. */
IPC_ADDON_EXPORT int32_t vidoz_basic_export_90_pending_wait(void);

/* Face-effect manager. callback(body pointer) -> the request's answer; switch callback() makes
 * the drawing context current on the calling thread. */
typedef int32_t (*ipc_addon_face_body_closure)(uint64_t);
typedef int32_t (*ipc_addon_face_switch_closure)(void);
/* The manager, and its request-sender and response-map handles through the out pointers. */
IPC_ADDON_EXPORT void* face_export_10_manager_alloc(void** o_request_sender, void** o_response_map);
IPC_ADDON_EXPORT int32_t face_export_11_0_manager_send_frame(void* i_sender, uint64_t i_body,
                                                             ipc_addon_face_body_closure i_closure);
IPC_ADDON_EXPORT int32_t face_export_11_1_manager_receive_frame(void* i_response_map);
IPC_ADDON_EXPORT int32_t face_export_12_0_manager_send_bind_item(
    void* i_sender, uint64_t i_body, ipc_addon_face_body_closure i_closure);
IPC_ADDON_EXPORT int32_t face_export_12_1_manager_receive_bind_item(void* i_response_map);
IPC_ADDON_EXPORT int32_t face_export_18_0_manager_send_init_parameter(
    void* i_sender, uint64_t i_body, ipc_addon_face_body_closure i_init,
    ipc_addon_face_switch_closure i_switch);
IPC_ADDON_EXPORT int32_t face_export_18_1_manager_receive_init_parameter(void* i_response_map);
IPC_ADDON_EXPORT int32_t face_export_12_3_manager_send_receive_poll_event(
    void* i_sender, void* i_response_map, uint64_t i_body, ipc_addon_face_body_closure i_closure,
    uint64_t i_interval_micro_sec);
/* The calling thread becomes the context thread: does not return while the process runs. */
IPC_ADDON_EXPORT int32_t face_export_13_manager_block_local_render(void* i_manager);
IPC_ADDON_EXPORT int32_t face_export_19_manager_hide_dock_icon(void);
/* Face items of the manager. */
IPC_ADDON_EXPORT int32_t face_export_14_0_manager_insert_item(void* i_manager,
                                                              const uint8_t* i_name,
                                                              uint64_t i_name_size,
                                                              uint32_t i_address);
/* 0, an ImageBindError value (-10 to -16), or -1. */
IPC_ADDON_EXPORT int32_t face_export_14_1_manager_item_bind_image_data(
    void* i_manager, const uint8_t* i_name, uint64_t i_name_size, const uint8_t* i_point,
    uint64_t i_point_size, const uint8_t* i_request, uint64_t i_request_size);
IPC_ADDON_EXPORT int32_t face_export_14_2_manager_item_get_bundle_address(void* i_manager,
                                                                          const uint8_t* i_name,
                                                                          uint64_t i_name_size,
                                                                          int32_t* o_address);
IPC_ADDON_EXPORT int32_t face_export_14_3_manager_item_get_binding_image_data(
    void* i_manager, const uint8_t* i_name, uint64_t i_name_size, const uint8_t* i_point,
    uint64_t i_point_size, uint64_t* o_pixels, uint64_t* o_width, uint64_t* o_height);
IPC_ADDON_EXPORT int32_t face_export_14_4_manager_item_remove_binding_point(void* i_manager,
                                                                            const uint8_t* i_name,
                                                                            uint64_t i_name_size,
                                                                            const uint8_t* i_point,
                                                                            uint64_t i_point_size);
IPC_ADDON_EXPORT int32_t face_export_15_manager_enable_item(void* i_manager, const uint8_t* i_name,
                                                            uint64_t i_name_size, bool i_enabled);
IPC_ADDON_EXPORT int32_t face_export_16_manager_bundle_item_state(
    void* i_manager, void* i_context, ipc_addon_proto_set_closure i_closure);
IPC_ADDON_EXPORT int32_t face_export_17_0_manager_set_using_face(void* i_manager,
                                                                 const uint8_t* i_ident,
                                                                 uint64_t i_ident_size);
IPC_ADDON_EXPORT int32_t face_export_17_1_manager_get_using_face(
    void* i_manager, void* i_context, ipc_addon_proto_set_closure i_closure);
IPC_ADDON_EXPORT int32_t face_export_17_2_manager_get_enabled_item(
    void* i_manager, void* i_context, ipc_addon_proto_set_closure i_closure);

#endif
