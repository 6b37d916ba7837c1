// The add-on's C exports as the interface declares them to koffi.
import koffi from 'koffi';

export const OpenBrowser = koffi.proto(
  'int32_t OpenBrowser(const uint8_t *json, uint64_t json_len, const uint8_t *suffix, uint64_t suffix_len)');
export const ProtoSet = koffi.proto('int32_t ProtoSet(void *context, const uint8_t *bytes, uint64_t len)');
export const RequestReceived = koffi.proto('void *RequestReceived(const uint8_t *bytes, size_t len)');
export const RenderAnswer = koffi.proto('int32_t RenderAnswer(void *context, const uint8_t *bytes, uint64_t len)');

export function loadExports(path = process.env.IPC_ADDON) {
  const lib = koffi.load(path);
  return {
    lib,
    init: lib.func('void *application_export_10_0_initialize_necessary_closure(const uint8_t *dir, uint64_t size, OpenBrowser *closure)'),
    setService: lib.func('int32_t application_export_10_1_set_service_via_console_output(void *manager, const uint8_t *text, uint64_t size)'),
    registerConnected: lib.func('int32_t application_export_10_2_register_connected(void *manager)'),
    print: lib.func('void logger_export_10_print_message(const uint8_t *message, uint64_t len, const uint8_t *level, uint64_t level_len)'),
    pepperInit: lib.func('int32_t pepper_export_10_initialize_with_arg(const uint8_t *text, uint64_t len, void *context, ProtoSet *closure)'),
    registerVidoz: lib.func('int32_t web_socket_export_10_0_register_to_vidoz_request_received(RequestReceived *callback)'),
    registerTencentLive: lib.func('int32_t web_socket_export_10_1_register_to_tencent_live_request_received(RequestReceived *callback)'),
    registerFaceNative: lib.func('int32_t web_socket_export_11_register_to_face_native_request_received(RequestReceived *callback)'),
    render: lib.func('int32_t web_socket_export_20_0_launch_to_render_request(const uint8_t *request, uint64_t len, void *context, RenderAnswer *callback)'),
    tencentRender: lib.func('int32_t web_socket_export_20_1_launch_to_tencent_render_request(const uint8_t *request, uint64_t len, void *context, RenderAnswer *callback)'),
    faceRender: lib.func('int32_t web_socket_export_21_launch_to_face_render_request(const uint8_t *request, uint64_t len, void *context, RenderAnswer *callback)'),
    vecAlloc: lib.func('void *web_socket_export_30_vec_u8_alloc()'),
    vecSet: lib.func('int32_t web_socket_export_31_vec_u8_set(void *handle, const uint8_t *bytes, size_t len)'),
    vecFree: lib.func('void web_socket_export_32_vec_u8_free(void *handle)'),
  };
}

// The bytes behind a pointer that a callback received.
export function bytesAt(pointer, length) {
  if (length === 0) return Buffer.alloc(0);
  return Buffer.from(koffi.decode(pointer, koffi.array('uint8_t', Number(length))));
}

export function textAt(pointer, length) {
  return bytesAt(pointer, length).toString('utf8');
}

export { koffi };
