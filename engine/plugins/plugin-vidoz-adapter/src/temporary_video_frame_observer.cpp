#include "temporary_video_frame_observer.hpp"

#include <fmt/format.h>

#include <array>
#include <string>
#include <vector>

#include "vidoz_adapter_entries.hpp"
#include "vidoz_logger.hpp"
#include "vidoz_rtc_engine.hpp"
#include "vudo_base/plugin_entry_points.hpp"

namespace vidoz_adapter {

namespace ident_ns = ::vudo_google_proto::generic_shared::defined_ident::proto_shared_memory_ident::
    proto_shared_memory_ident;
namespace vidoz_either = ident_ns::vidoz_memory_info::vidoz_shared_memory_either_data_type;
using vidoz::media::base::VideoFrame;

namespace {

constexpr std::size_t kBytesPerPixel = 4;

ProtoSharedMemoryIdent vidoz_ident(
    ident_ns::vidoz_memory_info::VidozSharedMemoryEitherDataType which) {
    ident_ns::VidozMemoryInfo info;
    info.vidoz_shared_memory_either_data_type = std::move(which);
    ProtoSharedMemoryIdent ident;
    ident.shared_memory_type_either_data =
        ident_ns::shared_memory_type_either_data::VidozDataMemoryInfo{std::move(info)};
    return ident;
}

// Through the throttled log, so that a failing frame stream does not flood it.
void print_limited(const std::string& text) {
    plugin_g_vidoz_adapter_31_0_print_log_limited_with_closure(
        reinterpret_cast<const std::uint8_t*>(text.data()), text.size(),
        &VidozLogger::print_vidoz_log_pointer_error);
}

// The capture sources with a name of their own: the primary camera to the secondary screen.
constexpr std::size_t kNamedCaptureSources = 4;

// The position of a capture source's name: its source type for types 0 to 3, else the last.
std::size_t capture_slot(vidoz::media::VIDEO_SOURCE_TYPE source) {
    return source >= vidoz::media::VIDEO_SOURCE_CAMERA_PRIMARY &&
                   source <= vidoz::media::VIDEO_SOURCE_SCREEN_SECONDARY
               ? static_cast<std::size_t>(source)
               : kNamedCaptureSources;
}

// The debug text of an encoded ident, for the logs of failed frames.
std::string encoded_ident_text(std::span<const std::uint8_t> ident) {
    const auto decoded = ProtoSharedMemoryIdent::decode(ident);
    return decoded ? decoded->debug_text() : std::string();
}

}  // namespace

ProtoSharedMemoryIdent TemporaryVideoFrameObserver::capture_ident(
    vidoz::media::VIDEO_SOURCE_TYPE source) {
    // VidozCameraOne 1, VidozCameraTwo 2, VidozScreenOne 3, VidozScreenTwo 4, VidozDeviceOther 100.
    const std::size_t slot = capture_slot(source);
    const std::int32_t device =
        slot < kNamedCaptureSources ? static_cast<std::int32_t>(slot) + 1 : 100;
    return vidoz_ident(vidoz_either::VidozDeviceField{device});
}

ProtoSharedMemoryIdent TemporaryVideoFrameObserver::remote_user_ident(vidoz::uid_t user) {
    return vidoz_ident(vidoz_either::VidozRemoteUserIdField{user});
}

std::span<const std::uint8_t> TemporaryVideoFrameObserver::capture_ident_bytes(
    vidoz::media::VIDEO_SOURCE_TYPE source) {
    static const std::array<std::vector<std::uint8_t>, kNamedCaptureSources + 1> encoded = [] {
        std::array<std::vector<std::uint8_t>, kNamedCaptureSources + 1> names;
        for (std::size_t slot = 0; slot < names.size(); ++slot)
            names[slot] = capture_ident(slot < kNamedCaptureSources
                                            ? static_cast<vidoz::media::VIDEO_SOURCE_TYPE>(slot)
                                            : vidoz::media::VIDEO_SOURCE_UNKNOWN)
                              .encode_to_vec();
        return names;
    }();
    return encoded[capture_slot(source)];
}

std::span<const std::uint8_t> TemporaryVideoFrameObserver::remote_user_ident_bytes(
    vidoz::uid_t user) {
    // The user of this thread's last remote frame and its encoded name.
    thread_local vidoz::uid_t last_user = 0;
    thread_local std::vector<std::uint8_t> last_bytes;
    if (last_bytes.empty() || user != last_user) {
        last_bytes = remote_user_ident(user).encode_to_vec();
        last_user = user;
    }
    return last_bytes;
}

void TemporaryVideoFrameObserver::write_to_memory(std::span<const std::uint8_t> ident,
                                                  VideoFrame& frame) const {
    // The frame store reads width x height packed pixels from the plane: a frame without one is
    // not handed on.
    if (frame.yBuffer == nullptr || frame.width <= 0 || frame.height <= 0) return;
    const auto width = static_cast<std::uint32_t>(frame.width);
    const auto height = static_cast<std::uint32_t>(frame.height);
    if (m_read_write) {
        const std::int32_t code = plugin_r_command_hub_10_0_process_face_effect_video_buffer(
            ident.data(), ident.size(), frame.yBuffer, frame.yBuffer, width, height,
            kBytesPerPixel);
        if (code != 0)
            print_limited(
                fmt::format("plugin_g_vidoz_adapter_51_0_process_face_video_buffer err: {}", code));
    }
    const std::int32_t code = plugin_r_frame_store_12_2_shared_memory_writer_write_data(
        ident.data(), ident.size(), frame.yBuffer, width, height, kBytesPerPixel,
        static_cast<std::uint32_t>(frame.rotation),
        frame.type == vidoz::media::base::VIDEO_PIXEL_RGBA);
    if (code != 0)
        print_limited(fmt::format(
            "plugin_g_vidoz_adapter_12_2_shared_memory_writer_write_data err: {}, ident: {}", code,
            encoded_ident_text(ident)));
}

bool TemporaryVideoFrameObserver::onCaptureVideoFrame(vidoz::media::VIDEO_SOURCE_TYPE sourceType,
                                                      VideoFrame& videoFrame) {
    write_to_memory(capture_ident_bytes(sourceType), videoFrame);
    return true;
}

// The channel id is not part of the name: one user seen on two connections writes one channel.
bool TemporaryVideoFrameObserver::onRenderVideoFrame(const char*, vidoz::uid_t remoteUid,
                                                     VideoFrame& videoFrame) {
    write_to_memory(remote_user_ident_bytes(remoteUid), videoFrame);
    return false;
}

bool TemporaryVideoFrameObserver::onPreEncodeVideoFrame(vidoz::media::VIDEO_SOURCE_TYPE,
                                                        VideoFrame&) {
    return false;
}

bool TemporaryVideoFrameObserver::onMediaPlayerVideoFrame(VideoFrame&, int) { return false; }

bool TemporaryVideoFrameObserver::onTranscodedVideoFrame(VideoFrame&) { return false; }

vidoz::media::IVideoFrameObserver::VIDEO_FRAME_PROCESS_MODE
TemporaryVideoFrameObserver::getVideoFrameProcessMode() {
    return PROCESS_MODE_READ_WRITE;
}

vidoz::media::base::VIDEO_PIXEL_FORMAT TemporaryVideoFrameObserver::getVideoFormatPreference() {
    return VidozRtcEngine::c_13_convert_to_engine_format();
}

bool TemporaryVideoFrameObserver::getRotationApplied() { return false; }

bool TemporaryVideoFrameObserver::getMirrorApplied() { return false; }

std::uint32_t TemporaryVideoFrameObserver::getObservedFramePosition() {
    return POSITION_POST_CAPTURER | POSITION_PRE_RENDERER;
}

bool TemporaryVideoFrameObserver::isExternal() { return true; }

}  // namespace vidoz_adapter
