// The byte-buffer exports 30, 31 and 32.
#include "export_guard.hpp"
#include "ipc_addon/byte_buffer/vec_u8_buffer.hpp"
#include "ipc_addon/ipc_addon_exports.h"

IPC_ADDON_EXPORT void* web_socket_export_30_vec_u8_alloc(void) {
    return ipc_addon::guarded<void*>("web_socket_export_30_vec_u8_alloc", nullptr,
                                     [] { return ipc_addon::VecU8Buffer::alloc(); });
}

IPC_ADDON_EXPORT int32_t web_socket_export_31_vec_u8_set(void* handle, const uint8_t* bytes,
                                                         size_t length) {
    return ipc_addon::guarded<int32_t>("web_socket_export_31_vec_u8_set", -1, [&] {
        return ipc_addon::VecU8Buffer::set(handle, bytes, length);
    });
}

IPC_ADDON_EXPORT void web_socket_export_32_vec_u8_free(void* handle) {
    ipc_addon::guarded<int>("web_socket_export_32_vec_u8_free", 0, [&] {
        ipc_addon::VecU8Buffer::free(handle);
        return 0;
    });
}
