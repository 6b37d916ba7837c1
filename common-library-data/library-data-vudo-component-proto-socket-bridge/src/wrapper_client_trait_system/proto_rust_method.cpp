#include "vudo_proto_socket_bridge/wrapper_client_trait_system/proto_rust_method.hpp"

#include <span>
#include <utility>

#include "proto_google_orrin/business/shared_memory_proto/image_png_buffer_array_with_ident.msg.hpp"
#include "proto_google_orrin/business/shared_memory_proto/shared_memory_alloc_result.msg.hpp"
#include "proto_google_orrin/command/module_live_custom_private/to_shared_memory_client/to_shared_memory_13_capture_frame_to_png_buffer.msg.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"
#include "vizuzaror_base/logging/log_macros.hpp"
#include "vudo_proto_socket_bridge/wrapper_client_trait_system/payload_types.hpp"

namespace vudo_proto_socket_bridge {

namespace {

// The failure as a one-text chain, logged at error level in its multi-line form.
void log_reply_error(const std::string& text) {
    VIZ_LOG_ERROR("{}", vizuzaror_base::CrateError::from_str(text).detailed());
}

}  // namespace

template <class T>
std::int32_t ProtoRustMethod::set_rust_proto_closure(void* context, const std::uint8_t* data,
                                                     std::size_t length) {
    if (context == nullptr || (data == nullptr && length != 0)) {
        log_reply_error(VIZ_POS_MSG("proto merge error: no reply slot or no reply bytes"));
        return -1;
    }
    auto decoded = T::decode(std::span<const std::uint8_t>(data, length));
    if (!decoded) {
        log_reply_error(VIZ_POS_MSG("proto merge error: " + decoded.error().detailed()));
        return -1;
    }
    auto* slot = static_cast<ReplySlot<T>*>(context);
    slot->value = *std::move(decoded);
    slot->stored = true;
    return 0;
}

#define VUDO_BRIDGE_REPLY_DECODER(T)                                                             \
    template std::int32_t ProtoRustMethod::set_rust_proto_closure<T>(void*, const std::uint8_t*, \
                                                                     std::size_t);
VUDO_BRIDGE_REPLY_DECODER(CommandToVidozLiveClientResponse)
VUDO_BRIDGE_REPLY_DECODER(CommandToTencentLiveClientResponse)
VUDO_BRIDGE_REPLY_DECODER(CommandToGenericLiveClientResponse)
VUDO_BRIDGE_REPLY_DECODER(CommandToZgoLiveClientResponse)
VUDO_BRIDGE_REPLY_DECODER(CommandToVolcanoLiveClientResponse)
VUDO_BRIDGE_REPLY_DECODER(CommandToGenericTencentLiveClientResponse)
VUDO_BRIDGE_REPLY_DECODER(CommandToUFaceNativeResponse)
VUDO_BRIDGE_REPLY_DECODER(CommandToBFaceNativeResponse)
VUDO_BRIDGE_REPLY_DECODER(CommandToTFaceNativeResponse)
VUDO_BRIDGE_REPLY_DECODER(CommandToSharedMemoryClientResponse)
VUDO_BRIDGE_REPLY_DECODER(CommandToServiceManagerResponse)
VUDO_BRIDGE_REPLY_DECODER(CommandToUdpClientResponse)
VUDO_BRIDGE_REPLY_DECODER(CommandToVerezServiceResponse)
VUDO_BRIDGE_REPLY_DECODER(::vudo_google_proto::business::shared_memory_proto::
                              shared_memory_alloc_result::SharedMemoryAllocResult)
VUDO_BRIDGE_REPLY_DECODER(
    ::vudo_google_proto::business::shared_memory_proto::image_png_buffer_array_with_ident::
        image_png_buffer_array_with_ident::ImagePngBufferWithIdentElement)
VUDO_BRIDGE_REPLY_DECODER(proto_command::module_live_custom_private::to_shared_memory_client::
                              to_shared_memory_13_capture_frame_to_png_buffer::
                                  ToSharedMemory13CaptureFrameToPngBufferRequest)
#undef VUDO_BRIDGE_REPLY_DECODER

}  // namespace vudo_proto_socket_bridge
