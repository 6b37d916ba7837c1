/*
 * Writes rendered video frames into the frame store under an encoded identifier. The callback
 * builds that identifier from the instance index and either the remote user or the local device,
 * then passes it with the frame to write_to_memory. That static step keeps no state: it converts
 * the rotation, calls the store's entry and logs a failure. The callback returns nothing, so the
 * cloud never learns of a failed write.
 */
#include "tencent_video_render_observer.hpp"

#include <fmt/format.h>

#include <string>

#include "tencent_live_logger.hpp"
#include "tencent_rtc_engine.hpp"
#include "trtc_adapter_entries.hpp"
#include "vudo_base/plugin_entry_points.hpp"

namespace trtc_adapter {

namespace {

constexpr std::uint32_t kRenderBytesPerPixel = 4;
// Device used for a local frame while the identifier holds none.
constexpr std::int32_t kRenderTencentCamera = 14;

}  // namespace

TencentVideoRenderObserver::TencentVideoRenderObserver(void* /*root*/, std::uint32_t instance_index)
    : m_instance_index(instance_index), m_ident(instance_index) {}

void TencentVideoRenderObserver::onRenderVideoFrame(const char* userId, trtc::TRTCVideoStreamType,
                                                    trtc::TRTCVideoFrame* frame) {
    if (frame == nullptr) return;
    thread_local EncodedStreamIdent stream;
    // A null user id is treated like an empty one; both mark a local frame.
    const std::string_view user = userId != nullptr ? userId : "";
    // Device and user exclude each other. For user "abc" the device is nullopt and the name
    // identifies the frame; for an empty user the device is the one that was set, or else 14.
    write_to_memory(
        stream.bytes(m_instance_index,
                     user.empty() ? std::optional(m_ident.device().value_or(kRenderTencentCamera))
                                  : std::nullopt,
                     user),
        *frame);
}

void TencentVideoRenderObserver::write_to_memory(std::span<const std::uint8_t> ident,
                                                 const trtc::TRTCVideoFrame& frame) {
    const auto rotation = static_cast<std::uint32_t>(
        TencentRtcEngine::convert_tencent_rotation_to_int(frame.rotation));
    const std::int32_t code = plugin_r_frame_store_12_2_shared_memory_writer_write_data(
        ident.data(), ident.size(), reinterpret_cast<const std::uint8_t*>(frame.data), frame.width,
        frame.height, kRenderBytesPerPixel, rotation,
        frame.videoFormat == trtc::TRTCVideoPixelFormat_RGBA32);
    if (code == 0) return;
    // The identifier is decoded only after a failure, so a successful frame does not pay for it.
    // Bytes that do not decode are logged as an empty text.
    const auto decoded = ProtoSharedMemoryIdent::decode(ident);
    const std::string text =
        fmt::format("plugin_g_trtc_adapter_12_2_shared_memory_writer_write_data err: {}, ident: {}",
                    code, decoded ? decoded->debug_text() : std::string());
    plugin_g_trtc_adapter_31_0_print_log_limited_with_closure(
        reinterpret_cast<const std::uint8_t*>(text.data()), text.size(),
        &TencentLiveLogger::print_tencent_log_pointer_error);
}

}  // namespace trtc_adapter
