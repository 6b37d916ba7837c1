/*
 * Passes each video frame from the cloud to the hub's face-effect entry, together with the encoded
 * identity of the instance and its current device. The entry receives both pixel buffers and
 * writes its result straight into the destination. On a non-zero code the error goes to the
 * limited log and the source pixels are copied across, so the frame goes on unprocessed. The hub's
 * code is also what the cloud gets back.
 */
#include "tencent_video_process_observer.hpp"

#include <fmt/format.h>

#include <cstring>
#include <string>

#include "tencent_live_logger.hpp"
#include "trtc_adapter_entries.hpp"
#include "vudo_base/plugin_entry_points.hpp"

namespace trtc_adapter {

namespace {

constexpr std::size_t kBytesPerPixel = 4;

}  // namespace

TencentVideoProcessObserver::TencentVideoProcessObserver(void* /*root*/,
                                                         std::uint32_t instance_index)
    : m_instance_index(instance_index), m_ident(instance_index) {}

std::int32_t TencentVideoProcessObserver::onProcessVideoFrame(trtc::TRTCVideoFrame* srcFrame,
                                                              trtc::TRTCVideoFrame* dstFrame) {
    if (srcFrame == nullptr || dstFrame == nullptr) return -1;
    // One encoder per calling thread, so callbacks on different threads do not share it and it is
    // not built anew for each frame.
    thread_local EncodedStreamIdent stream;
    const std::span<const std::uint8_t> bytes =
        stream.bytes(m_instance_index, m_ident.device(), {});
    const std::int32_t code = plugin_r_command_hub_10_0_process_face_effect_video_buffer(
        bytes.data(), bytes.size(), reinterpret_cast<const std::uint8_t*>(srcFrame->data),
        reinterpret_cast<std::uint8_t*>(dstFrame->data), srcFrame->width, srcFrame->height,
        kBytesPerPixel);
    if (code == 0) return code;
    const std::string text =
        fmt::format("plugin_g_trtc_adapter_51_0_process_face_video_buffer err: {}", code);
    plugin_g_trtc_adapter_31_0_print_log_limited_with_closure(
        reinterpret_cast<const std::uint8_t*>(text.data()), text.size(),
        &TencentLiveLogger::print_tencent_log_pointer_error);
    // Equal pointers mean the frame is processed in place: there is nothing to copy, and memcpy
    // does not allow overlapping ranges. The width is widened first so that the product is
    // computed in size_t; 1280 by 720 gives 3,686,400 bytes.
    if (srcFrame->data != dstFrame->data && srcFrame->data != nullptr && dstFrame->data != nullptr)
        std::memcpy(dstFrame->data, srcFrame->data,
                    std::size_t{srcFrame->width} * srcFrame->height * kBytesPerPixel);
    return code;
}

}  // namespace trtc_adapter
