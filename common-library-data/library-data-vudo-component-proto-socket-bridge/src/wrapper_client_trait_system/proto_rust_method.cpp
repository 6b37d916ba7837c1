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

using vizuzaror_base::CrateError;

// The failure, logged at error level in its multi-line form.
void log_reply_error(const CrateError& error) { VIZ_LOG_ERROR("{}", error.detailed()); }

}  // namespace

template <class T>
std::int32_t ProtoRustMethod::set_rust_proto_closure(void* context, const std::uint8_t* data,
                                                     std::size_t length) {
    if (context == nullptr || (data == nullptr && length != 0)) {
        log_reply_error(VIZ_ERR(std::string("proto merge error: no reply slot or no reply bytes")));
        return -1;
    }
    auto* slot = static_cast<ReplySlot<T>*>(context);
    const std::span<const std::uint8_t> bytes(data, length);
    auto decoded = T::decode(bytes);
    if (!decoded) {
        CrateError error = VIZ_ERR("proto merge error: " + decoded.error().detailed());
        log_reply_error(error);
        if (slot->demand) slot->refusal = std::move(error);
        return -1;
    }
    if (slot->demand) {
        auto answered = vudo_proto_helpers::LiveAnswerCheck::answered(bytes, slot->demand->table,
                                                                      slot->demand->command);
        if (!answered) {
            log_reply_error(
                answered.error().str_back(VIZ_POS_MSG("refused reply of " + std::to_string(length) +
                                                      " bytes: " + decoded->debug_text())));
            slot->refusal = std::move(answered.error());
            return -1;
        }
    }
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
