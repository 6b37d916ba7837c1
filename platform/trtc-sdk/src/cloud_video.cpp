// A sub-cloud's video: the camera and its preview, remote views, render and processing
// callbacks, encoding, small streams and watermarks.

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

#include "call_log.hpp"
#include "cloud_instance.hpp"
#include "device_manager.hpp"
#include "loopback_rooms/room_frame.hpp"
#include "screen_sources.hpp"
#include "trtc_sdk/trtc_standin_probe.hpp"

namespace trtc::standin {

namespace {

// About 15 frames a second, as 1000 / 66 is roughly 15.2. The pause follows the work on each
// frame, so the real rate is a little lower.
constexpr std::chrono::milliseconds kFrameInterval{66};
// Shared by the cameras of all clouds in the process. It is atomic because set_preview_rotation
// writes it without lock_ while camera threads read it.
std::atomic<TRTCVideoRotation> g_preview_rotation{TRTCVideoRotation0};

// Render and processing formats are BGRA32 or RGBA32, the room's two pixel orders.
loopback_rooms::PixelOrder order_of(TRTCVideoPixelFormat format) {
    // Formats other than RGBA32 count as BGRA32. The setters refuse other formats before a
    // callback or processing is switched on with them.
    return format == TRTCVideoPixelFormat_RGBA32 ? loopback_rooms::PixelOrder::Rgba32
                                                 : loopback_rooms::PixelOrder::Bgra32;
}

}  // namespace

void CloudInstance::notice_video(const std::string& user, bool available) {
    // Goes through room_notice, so video that is already there during an entry is announced after
    // the entry's result.
    room_notice([user, available](ITRTCCloudCallback& callback) {
        callback.onUserVideoAvailable(user.c_str(), available);
    });
}

// The settings of the view are copied under the lock. The pixels are then converted and the
// callback called without it.
void CloudInstance::notice_frame(const std::string& user, const loopback_rooms::RoomFrame& frame) {
    ITRTCVideoRenderCallback* render = nullptr;
    TRTCVideoPixelFormat format = TRTCVideoPixelFormat_BGRA32;
    bool first = false;
    {
        std::lock_guard guard(lock_);
        const auto found = remote_views_.find(user);
        // A frame is shown if the view has been started, has a render callback and is muted
        // neither by itself nor by the mute for all. A dropped frame leaves first_shown alone, so
        // onFirstVideoFrame waits for a frame that is really rendered.
        if (found == remote_views_.end() || !found->second.viewing || !found->second.render ||
            found->second.muted || media_.all_remote_video_muted)
            return;
        render = found->second.render;
        format = found->second.format;
        // exchange returns the old value and sets the flag in one go: the first frame finds false
        // and gives true here, later ones give false. Stopping the view, leaving the room or the
        // user's own leaving resets it.
        first = !std::exchange(found->second.first_shown, true);
    }
    if (first)
        report([user, width = frame.width, height = frame.height](ITRTCCloudCallback& callback) {
            callback.onFirstVideoFrame(user.c_str(), TRTCVideoStreamTypeBig,
                                       static_cast<std::int32_t>(width),
                                       static_cast<std::int32_t>(height));
        });
    // The conversion works in place and the room's frame is const, so each call converts its own
    // copy.
    std::vector<char> pixels(frame.pixels, frame.pixels + frame.size);
    loopback_rooms::convert_pixel_order(pixels.data(), pixels.size(), frame.order,
                                        order_of(format));
    TRTCVideoFrame shown{format,        TRTCVideoBufferType_Buffer,
                         pixels.data(), static_cast<std::uint32_t>(pixels.size()),
                         frame.width,   frame.height,
                         frame.number,  TRTCVideoRotation0};
    // Called without lock_, which is not recursive, so the callback may call methods of this cloud
    // that take it.
    render->onRenderVideoFrame(user.c_str(), TRTCVideoStreamTypeBig, &shown);
}

void CloudInstance::startLocalPreview(void* view) {
    log(fmt::format("startLocalPreview view: {}", view ? "set" : "none"));
    {
        std::lock_guard guard(lock_);
        // A second start changes nothing. Assigning a new thread over one that is still joinable
        // would end the process.
        if (camera_on_) return;
        camera_on_ = true;
        // The new thread first waits for lock_, which is held until this scope ends, so it starts
        // its work after camera_ has been assigned.
        camera_ = std::thread([this] { camera_loop(); });
    }
    share_video_state();
}

void CloudInstance::stopLocalPreview() {
    log("stopLocalPreview");
    // The camera thread has ended when this returns, so no camera frame follows the notice that
    // the video is off.
    stop_camera();
    share_video_state();
}

// Works out afresh whether the room should see this user's video and tells the seat. It runs after
// changes to the camera, the role, the mute or the seat. Callers must not hold lock_, as it is
// taken here.
void CloudInstance::share_video_state() {
    // Held over both the reading and the sending. Otherwise one thread could read an older state,
    // be overtaken by another and send last, leaving the room with the wrong state. This lock is
    // taken before lock_, and the order must stay so.
    std::lock_guard order(video_state_lock_);
    std::shared_ptr<loopback_rooms::RoomSeat> seat;
    bool available = false;
    {
        std::lock_guard guard(lock_);
        seat = seat_;
        // All three conditions must hold: an anchor with the camera on but muted is unavailable,
        // and so is an audience member with a running camera.
        available = camera_on_ && role_ == TRTCRoleAnchor && !media_.local_video_muted;
    }
    // The seat is a shared copy, so it stays valid here even if the room is left meanwhile.
    if (seat) seat->set_video(available);
}

void CloudInstance::startRemoteView(const char* userId, TRTCVideoStreamType streamType,
                                    void* view) {
    log(fmt::format("startRemoteView {} stream: {}, view: {}", text_of(userId),
                    static_cast<int>(streamType), view ? "set" : "none"));
    if (text_of(userId).empty()) return;
    std::lock_guard guard(lock_);
    // Creates the entry if the user has none, so a view can be started before the user arrives or
    // a render callback is set. The stream type and the window are just logged.
    remote_views_[userId].viewing = true;
}

void CloudInstance::stopRemoteView(const char* userId, TRTCVideoStreamType streamType) {
    log(fmt::format("stopRemoteView {} stream: {}", text_of(userId), static_cast<int>(streamType)));
    std::lock_guard guard(lock_);
    // Uses find, so that stopping an unknown user creates no entry. The callback and its format
    // stay for a later start, while the view's own mute is lost with the rest.
    const auto found = remote_views_.find(text_of(userId));
    if (found != remote_views_.end())
        found->second = RemoteView{found->second.render, found->second.format};
}

std::int32_t CloudInstance::setRemoteVideoRenderCallback(const char* userId,
                                                         TRTCVideoPixelFormat format,
                                                         TRTCVideoBufferType type,
                                                         ITRTCVideoRenderCallback* callback) {
    log(fmt::format("setRemoteVideoRenderCallback {} format: {}, type: {}", text_of(userId),
                    static_cast<int>(format), static_cast<int>(type)));
    // A null callback passes with any format and type, because it removes the one that was set. A
    // refused call leaves the earlier settings in place.
    if (text_of(userId).empty() || (callback && ((format != TRTCVideoPixelFormat_BGRA32 &&
                                                  format != TRTCVideoPixelFormat_RGBA32) ||
                                                 type != TRTCVideoBufferType_Buffer)))
        return -1;
    std::lock_guard guard(lock_);
    // May come before or after startRemoteView, as both fill the same entry. The callback alone
    // does not make notice_frame show anything; the view must be started too.
    RemoteView& view = remote_views_[userId];
    view.render = callback;
    view.format = format;
    return 0;
}

// Can be called with no camera running: the moved thread is then not joinable, and the join is
// skipped.
void CloudInstance::stop_camera() {
    std::thread ending;
    {
        std::lock_guard guard(lock_);
        // Cleared under the lock on which the loop waits, so the change cannot slip in between the
        // loop's test and its wait and be missed.
        camera_on_ = false;
        camera_wake_.notify_all();
        // Moved out so that the join runs without the lock. The loop needs it to see the flag and
        // finish, so joining under it would hang.
        ending = std::move(camera_);
    }
    if (ending.joinable()) ending.join();
}

// The lock is held while the loop tests its condition and copies the settings, and released while
// a frame is made and handed out. Changed settings therefore count from the next frame.
void CloudInstance::camera_loop() {
    // Four bytes for each pixel. The size is widened before the multiplication, and both buffers
    // are reused for each frame.
    std::vector<char> source(std::size_t{kPreviewWidth} * kPreviewHeight * 4);
    std::vector<char> processed(source.size());
    std::unique_lock guard(lock_);
    // The numbers start at a value taken from the environment variable and rise by one with each
    // frame. The test pattern, the callbacks and the room all get the same number.
    for (std::uint32_t number = loopback_rooms::first_frame_number("TRTC_CAMERA_FIRST_FRAME");
         camera_on_; ++number) {
        ITRTCVideoRenderCallback* render = local_render_;
        // Null if processing is off or has no callback, so one test further down covers both.
        ITRTCVideoFrameCallback* process = process_enabled_ ? process_ : nullptr;
        // Processing decides the format when it is on. The render callback then gets the
        // processing format too, even if it asked for the other one.
        const TRTCVideoPixelFormat format = process ? process_format_ : render_format_;
        // Without the anchor role there is no seat to send to, though the preview goes on. The
        // copy keeps the seat alive for this frame if the room is left meanwhile.
        const std::shared_ptr<loopback_rooms::RoomSeat> seat =
            role_ == TRTCRoleAnchor ? seat_ : nullptr;
        // Released because the application's callbacks and the room may call back into this cloud.
        guard.unlock();
        fill_test_pattern(source.data(), kPreviewWidth, kPreviewHeight, number);
        loopback_rooms::convert_pixel_order(source.data(), source.size(),
                                            loopback_rooms::PixelOrder::Bgra32, order_of(format));
        TRTCVideoFrame frame{format,        TRTCVideoBufferType_Buffer,
                             source.data(), static_cast<std::uint32_t>(source.size()),
                             kPreviewWidth, kPreviewHeight,
                             number,        g_preview_rotation.load()};
        if (process) {
            // The target starts with the format, sizes and number of the source, and differs in
            // its buffer alone.
            TRTCVideoFrame target = frame;
            target.data = processed.data();
            process->onProcessVideoFrame(&frame, &target);
            // What follows uses this buffer whatever the callback did, so the callback must write
            // its picture into it, even an unchanged one. A pointer that it puts into target.data
            // is not picked up.
            frame.data = processed.data();
        }
        // The empty user id stands for the local user.
        if (render) render->onRenderVideoFrame("", TRTCVideoStreamTypeBig, &frame);
        // What the room sees is the processed picture, as an encoder would send it.
        if (seat)
            seat->send_frame({kPreviewWidth, kPreviewHeight, number, order_of(format), frame.data,
                              frame.length});
        guard.lock();
        // Wakes early when stop_camera clears the flag, so stopping need not wait out the
        // interval. The condition is tested under the lock, which is held again for the next turn.
        camera_wake_.wait_for(guard, kFrameInterval, [this] { return !camera_on_; });
    }
}

// Hands a given frame to the local render callback as it is, with no conversion and whether or not
// the camera runs. False means that no callback is set.
bool CloudInstance::render_local(TRTCVideoFrame* frame) {
    ITRTCVideoRenderCallback* render = nullptr;
    {
        std::lock_guard guard(lock_);
        render = local_render_;
    }
    if (!render) return false;
    render->onRenderVideoFrame("", TRTCVideoStreamTypeBig, frame);
    return true;
}

// Needs just a render callback for the user. Unlike notice_frame it looks at neither viewing nor
// mutes, converts nothing and reports no first frame.
bool CloudInstance::render_remote(const std::string& user, TRTCVideoStreamType stream,
                                  TRTCVideoFrame* frame) {
    ITRTCVideoRenderCallback* render = nullptr;
    {
        std::lock_guard guard(lock_);
        const auto found = remote_views_.find(user);
        if (found != remote_views_.end()) render = found->second.render;
    }
    if (!render) return false;
    render->onRenderVideoFrame(user.c_str(), stream, frame);
    return true;
}

std::int32_t CloudInstance::setLocalVideoRenderCallback(TRTCVideoPixelFormat format,
                                                        TRTCVideoBufferType type,
                                                        ITRTCVideoRenderCallback* callback) {
    log(fmt::format("setLocalVideoRenderCallback format: {}, type: {}", static_cast<int>(format),
                    static_cast<int>(type)));
    // As for remote views, a null callback is accepted with any format, since it removes the
    // current one.
    if (callback &&
        ((format != TRTCVideoPixelFormat_BGRA32 && format != TRTCVideoPixelFormat_RGBA32) ||
         type != TRTCVideoBufferType_Buffer))
        return -1;
    std::lock_guard guard(lock_);
    local_render_ = callback;
    render_format_ = format;
    return 0;
}

std::int32_t CloudInstance::setLocalVideoCustomProcessCallback(ITRTCVideoFrameCallback* callback) {
    log("setLocalVideoCustomProcessCallback");
    std::lock_guard guard(lock_);
    // Setting the callback does not switch processing on. enableLocalVideoCustomProcess does that,
    // and the two may come in either order.
    process_ = callback;
    return 0;
}

std::int32_t CloudInstance::enableLocalVideoCustomProcess(bool enable, TRTCVideoPixelFormat format,
                                                          TRTCVideoBufferType type) {
    log(fmt::format("enableLocalVideoCustomProcess enable: {}, format: {}, type: {}", enable,
                    static_cast<int>(format), static_cast<int>(type)));
    if (enable &&
        ((format != TRTCVideoPixelFormat_BGRA32 && format != TRTCVideoPixelFormat_RGBA32) ||
         type != TRTCVideoBufferType_Buffer))
        return -1;
    std::lock_guard guard(lock_);
    process_enabled_ = enable;
    // Switching off skips the format check above, so the format passed then may be anything and is
    // not stored.
    if (enable) process_format_ = format;
    return 0;
}

namespace {

std::string render_text(const TRTCRenderParams& params) {
    return fmt::format("rotation: {}, fillMode: {}, mirrorType: {}",
                       static_cast<int>(params.rotation), static_cast<int>(params.fillMode),
                       static_cast<int>(params.mirrorType));
}

}  // namespace

void CloudInstance::setLocalRenderParams(const TRTCRenderParams& params) {
    log("setLocalRenderParams " + render_text(params));
    std::lock_guard guard(lock_);
    media_.local_render = params;
}

void CloudInstance::setRemoteRenderParams(const char* userId, TRTCVideoStreamType streamType,
                                          const TRTCRenderParams& params) {
    log(fmt::format("setRemoteRenderParams {} stream: {}, {}", text_of(userId),
                    static_cast<int>(streamType), render_text(params)));
}

void CloudInstance::setVideoEncoderParam(const TRTCVideoEncParam& params) {
    log(
        fmt::format("setVideoEncoderParam resolution {}, resMode {}, fps {}, bitrate {}, "
                    "minBitrate {}, adjustRes {:d}",
                    params.videoResolution, params.resMode, params.videoFps, params.videoBitrate,
                    params.minVideoBitrate, params.enableAdjustRes));
    std::lock_guard guard(lock_);
    media_.encoder = params;
}

void CloudInstance::stopAllRemoteView() {
    log("stopAllRemoteView");
    std::lock_guard guard(lock_);
    // Same reset as in stopRemoteView, for each known user: callbacks and formats stay, so
    // startRemoteView alone brings a picture back.
    for (auto& [user, view] : remote_views_) view = RemoteView{view.render, view.format};
}

void CloudInstance::muteLocalVideo(TRTCVideoStreamType streamType, bool mute) {
    log(fmt::format("muteLocalVideo stream: {}, mute: {:d}", static_cast<int>(streamType), mute));
    {
        std::lock_guard guard(lock_);
        // One flag for the whole local video: the stream type is logged but does not narrow the
        // mute. The camera and its local rendering go on, and the room is told that the video is
        // unavailable.
        media_.local_video_muted = mute;
    }
    share_video_state();
}

void CloudInstance::muteRemoteVideoStream(const char* userId, TRTCVideoStreamType streamType,
                                          bool mute) {
    log(fmt::format("muteRemoteVideoStream {} stream: {}, mute: {:d}", text_of(userId),
                    static_cast<int>(streamType), mute));
    std::lock_guard guard(lock_);
    // Creates the entry if needed, so a user can be muted before the view is started, and
    // startRemoteView leaves the mute in place.
    remote_views_[text_of(userId)].muted = mute;
}

void CloudInstance::muteAllRemoteVideoStreams(bool mute) {
    log(fmt::format("muteAllRemoteVideoStreams mute: {:d}", mute));
    std::lock_guard guard(lock_);
    // Kept apart from the mutes of single users, so lifting it brings back those who were not
    // muted themselves.
    media_.all_remote_video_muted = mute;
}

std::int32_t CloudInstance::enableSmallVideoStream(bool enable,
                                                   const TRTCVideoEncParam& smallVideoEncParam) {
    log(
        fmt::format("enableSmallVideoStream enable: {:d}, resolution {}, resMode {}, fps {}, "
                    "bitrate {}, minBitrate {}, adjustRes {:d}",
                    enable, smallVideoEncParam.videoResolution, smallVideoEncParam.resMode,
                    smallVideoEncParam.videoFps, smallVideoEncParam.videoBitrate,
                    smallVideoEncParam.minVideoBitrate, smallVideoEncParam.enableAdjustRes));
    std::lock_guard guard(lock_);
    media_.small_stream = enable;
    // Stored even when the small stream is being switched off.
    media_.small_encoder = smallVideoEncParam;
    return 0;
}

std::int32_t CloudInstance::setRemoteVideoStreamType(const char* userId,
                                                     TRTCVideoStreamType streamType) {
    log(fmt::format("setRemoteVideoStreamType {} stream: {}", text_of(userId),
                    static_cast<int>(streamType)));
    if (text_of(userId).empty()) return -1;
    std::lock_guard guard(lock_);
    media_.received_streams[userId] = streamType;
    return 0;
}

void CloudInstance::setWaterMark(TRTCVideoStreamType streamType, const char* srcData,
                                 TRTCWaterMarkSrcType srcType, std::uint32_t nWidth,
                                 std::uint32_t nHeight, float xOffset, float yOffset,
                                 float fWidthRatio, bool isVisibleOnLocalPreview) {
    // A null source removes the watermark of this stream. Where there is none, erase does nothing.
    if (!srcData) {
        log(fmt::format("setWaterMark stream: {}, removed", static_cast<int>(streamType)));
        std::lock_guard guard(lock_);
        media_.watermarks.erase(streamType);
        return;
    }
    // For raw pixels just this word is kept. The data itself is neither read nor copied, and the
    // size is the one the caller gave.
    const std::string source = srcType == TRTCWaterMarkSrcTypeFile ? text_of(srcData) : "pixels";
    WaterMark mark{source, nWidth, nHeight, xOffset, yOffset, fWidthRatio, isVisibleOnLocalPreview};
    if (srcType == TRTCWaterMarkSrcTypeFile) {
        // The size from the PNG signature and header chunk, as the SDK reads the file.
        std::ifstream file(source, std::ios::binary);
        // A PNG file starts with 8 signature bytes, then 4 for the chunk length and 4 for the
        // chunk name. The width follows at offset 16 and the height at 20, which makes 24 bytes.
        unsigned char head[24] = {};
        file.read(reinterpret_cast<char*>(head), sizeof head);
        static constexpr unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        // A file that is missing or too short gives fewer than 24 bytes and counts as no PNG. The
        // watermark is still stored, with a size of 0x0.
        const bool png = file.gcount() == sizeof head &&
                         std::equal(std::begin(kSignature), std::end(kSignature), head);
        const auto big_endian = [&](int at) {
            // The bytes are widened to unsigned 32 bits before the shift, as a high byte shifted
            // as an int could reach the sign bit. Bytes 00 00 01 40 give 256 + 64 = 320.
            return std::uint32_t{head[at]} << 24 | std::uint32_t{head[at + 1]} << 16 |
                   std::uint32_t{head[at + 2]} << 8 | head[at + 3];
        };
        mark.width = png ? big_endian(16) : 0;
        mark.height = png ? big_endian(20) : 0;
    }
    log(
        fmt::format("setWaterMark stream: {}, source: {}, type: {}, image: {}x{}, x {}, y {}, "
                    "ratio {}, preview {:d}",
                    static_cast<int>(streamType), source, static_cast<int>(srcType), mark.width,
                    mark.height, xOffset, yOffset, fWidthRatio, isVisibleOnLocalPreview));
    std::lock_guard guard(lock_);
    // Each stream type has one watermark, so a new one replaces the old. The move comes after the
    // log line, which still reads the size from mark.
    media_.watermarks[streamType] = std::move(mark);
}

// Cameras already running pick the value up with their next frame. It is passed along in the
// frame's rotation field, and camera_loop does not turn the pixels themselves.
void set_preview_rotation(TRTCVideoRotation rotation) { g_preview_rotation = rotation; }

}  // namespace trtc::standin
