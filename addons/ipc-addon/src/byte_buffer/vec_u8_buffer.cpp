#include "ipc_addon/byte_buffer/vec_u8_buffer.hpp"

#include "ipc_addon/handles/addon_handles.hpp"
#include "vizuzaror_base/logging/log_macros.hpp"

namespace ipc_addon {

namespace {

using Handles = AddonHandles<std::vector<std::uint8_t>>;

}  // namespace

void* VecU8Buffer::alloc() { return Handles::issue(std::vector<std::uint8_t>()); }

std::int32_t VecU8Buffer::set(void* handle, const std::uint8_t* bytes, std::size_t length) {
    auto vector = Handles::look_up_mut(handle);
    if (vector && bytes == nullptr && length != 0)
        vector =
            std::unexpected(VIZ_ERR("null byte pointer with length " + std::to_string(length)));
    if (!vector) {
        VIZ_LOG_ERROR("{}", vector.error().detailed());
        return -1;
    }
    std::vector<std::uint8_t>& content = vector->get();
    content.clear();
    content.reserve(length);
    if (length != 0) content.assign(bytes, bytes + length);
    return 0;
}

void VecU8Buffer::free(void* handle) { Handles::release(handle); }

vizuzaror_base::CrateResult<std::vector<std::uint8_t>> VecU8Buffer::into_vec(void* handle) {
    auto vector = Handles::look_up_mut(handle);
    if (!vector) return std::unexpected(std::move(vector.error()));
    std::vector<std::uint8_t> bytes(vector->get().begin(), vector->get().end());
    Handles::release(handle);
    return bytes;
}

}  // namespace ipc_addon
