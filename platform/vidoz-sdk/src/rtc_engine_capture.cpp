// The engine's capture sources: cameras and screens, each on a capture thread of its own while
// it captures, their configurations and orientations, the encoder's configuration, and the
// probe's view of the frames they make.

#include <fmt/format.h>

#include <cstdint>
#include <memory>
#include <string>

#include "call_log.hpp"
#include "engine_interfaces.hpp"
#include "loopback_rooms/room_frame.hpp"
#include "option_text.hpp"
#include "rtc_engine_impl.hpp"
#include "screen_sources.hpp"
#include "vidoz_sdk/vidoz_standin_probe.hpp"

namespace vidoz::standin {

namespace {

bool is_camera(media::VIDEO_SOURCE_TYPE source) {
    return source == media::VIDEO_SOURCE_CAMERA_PRIMARY ||
           source == media::VIDEO_SOURCE_CAMERA_SECONDARY ||
           source == media::VIDEO_SOURCE_CAMERA_THIRD ||
           source == media::VIDEO_SOURCE_CAMERA_FOURTH;
}

bool is_screen(media::VIDEO_SOURCE_TYPE source) {
    return source == media::VIDEO_SOURCE_SCREEN_PRIMARY ||
           source == media::VIDEO_SOURCE_SCREEN_SECONDARY ||
           source == media::VIDEO_SOURCE_SCREEN_THIRD ||
           source == media::VIDEO_SOURCE_SCREEN_FOURTH;
}

bool is_orientation(rtc::VIDEO_ORIENTATION orientation) {
    return orientation == rtc::VIDEO_ORIENTATION_0 || orientation == rtc::VIDEO_ORIENTATION_90 ||
           orientation == rtc::VIDEO_ORIENTATION_180 || orientation == rtc::VIDEO_ORIENTATION_270;
}

}  // namespace

int RtcEngineImpl::startCameraCapture(media::VIDEO_SOURCE_TYPE sourceType,
                                      const rtc::CameraCapturerConfiguration& config) {
    std::lock_guard guard(lock_);
    const std::string line = fmt::format("startCameraCapture source={} {}",
                                         static_cast<int>(sourceType), camera_text(config));
    if (const int code = check_ready()) return record(line, code);
    if (!is_camera(sourceType)) return record(line, -ERR_INVALID_ARGUMENT);
    // A capture needs a frame size.
    if (config.format.width == 0 || config.format.height == 0)
        return record(line, -ERR_INVALID_ARGUMENT);
    if (const int code = check_camera(config)) return record(line, code);
    return start_capture(line, sourceType, config.format.width, config.format.height);
}

int RtcEngineImpl::start_capture(const std::string& line, media::VIDEO_SOURCE_TYPE source,
                                 int width, int height) {
    if (captures_.contains(source)) return record(line, -ERR_REFUSED);
    // A camera's frames may begin anywhere in its sequence (VIDOZ_CAMERA_FIRST_FRAME).
    const std::uint32_t first =
        is_camera(source) ? loopback_rooms::first_frame_number("VIDOZ_CAMERA_FIRST_FRAME") : 0;
    captures_.emplace(source, std::make_unique<CaptureThread>(
                                  [this, source, width, height](std::uint32_t number) {
                                      sink_.deliver_capture(source, width, height, number);
                                  },
                                  first));
    rtc::IRtcEngineEventHandler* handler = handler_;
    events_.post([handler, source] {
        handler->onLocalVideoStateChanged(source, rtc::LOCAL_VIDEO_STREAM_STATE_CAPTURING,
                                          rtc::LOCAL_VIDEO_STREAM_REASON_OK);
    });
    return record(line, 0);
}

int RtcEngineImpl::stop_capture(const std::string& line, media::VIDEO_SOURCE_TYPE source,
                                std::unique_ptr<CaptureThread>& stopped) {
    const auto found = captures_.find(source);
    if (found == captures_.end()) return record(line, -ERR_NOT_READY);
    stopped = std::move(found->second);
    captures_.erase(found);
    rtc::IRtcEngineEventHandler* handler = handler_;
    events_.post([handler, source] {
        handler->onLocalVideoStateChanged(source, rtc::LOCAL_VIDEO_STREAM_STATE_STOPPED,
                                          rtc::LOCAL_VIDEO_STREAM_REASON_OK);
    });
    return record(line, 0);
}

int RtcEngineImpl::check_camera(const rtc::CameraCapturerConfiguration& config) {
    if (config.format.width < 0 || config.format.height < 0 || config.format.width > 4096 ||
        config.format.height > 4096 || config.format.fps <= 0)
        return -ERR_INVALID_ARGUMENT;
    // An unset or empty id takes the current camera.
    const char* id = config.deviceId.has_value() ? config.deviceId.value() : nullptr;
    if (id && *id && !known_device("video", id)) return -ERR_INVALID_ARGUMENT;
    return 0;
}

int RtcEngineImpl::setCameraCapturerConfiguration(const rtc::CameraCapturerConfiguration& config) {
    std::lock_guard guard(lock_);
    const std::string line = "setCameraCapturerConfiguration " + camera_text(config);
    if (const int code = check_ready()) return record(line, code);
    return record(line, check_camera(config));
}

int RtcEngineImpl::setCameraDeviceOrientation(media::VIDEO_SOURCE_TYPE type,
                                              rtc::VIDEO_ORIENTATION orientation) {
    std::lock_guard guard(lock_);
    const std::string line = fmt::format("setCameraDeviceOrientation source={} orientation={}",
                                         static_cast<int>(type), static_cast<int>(orientation));
    if (const int code = check_ready()) return record(line, code);
    if (!is_camera(type) || !is_orientation(orientation))
        return record(line, -ERR_INVALID_ARGUMENT);
    return record(line, 0);
}

int RtcEngineImpl::stopCameraCapture(media::VIDEO_SOURCE_TYPE sourceType) {
    std::unique_ptr<CaptureThread> stopped;  // ended after the lock is left
    const int code = [&] {
        std::lock_guard guard(lock_);
        const std::string line =
            fmt::format("stopCameraCapture source={}", static_cast<int>(sourceType));
        if (const int failed = check_ready()) return record(line, failed);
        if (!is_camera(sourceType)) return record(line, -ERR_INVALID_ARGUMENT);
        return stop_capture(line, sourceType, stopped);
    }();
    // The camera's last frame has gone to the channels before its video stops there.
    stopped.reset();
    if (code == 0 && sourceType == media::VIDEO_SOURCE_CAMERA_PRIMARY) stop_channel_video();
    return code;
}

rtc::IScreenCaptureSourceList* RtcEngineImpl::getScreenCaptureSources(const rtc::SIZE& thumbSize,
                                                                      const rtc::SIZE& iconSize,
                                                                      bool includeScreen) {
    std::lock_guard guard(lock_);
    const std::string line =
        fmt::format("getScreenCaptureSources thumb={}x{} icon={}x{} screens={}", thumbSize.width,
                    thumbSize.height, iconSize.width, iconSize.height, includeScreen);
    if (const int code = check_ready()) {
        record(line, code);
        return nullptr;
    }
    record(line, 0);
    return make_source_list(thumbSize, iconSize, includeScreen);
}

int RtcEngineImpl::startScreenCaptureByDisplayId(
    std::uint32_t displayId, const rtc::Rectangle& regionRect,
    const rtc::ScreenCaptureParameters& captureParams) {
    std::lock_guard guard(lock_);
    const std::string line =
        fmt::format("startScreenCaptureByDisplayId display={} region={} {}", displayId,
                    rectangle_text(regionRect), screen_parameters_text(captureParams));
    if (const int code = check_ready()) return record(line, code);
    if (!known_screen_source(rtc::ScreenCaptureSourceType_Screen, displayId))
        return record(line, -ERR_INVALID_ARGUMENT);
    if (const int code = check_screen_parameters(captureParams)) return record(line, code);
    return start_capture(line, media::VIDEO_SOURCE_SCREEN_PRIMARY, captureParams.dimensions.width,
                         captureParams.dimensions.height);
}

int RtcEngineImpl::startScreenCaptureByWindowId(rtc::view_t windowId,
                                                const rtc::Rectangle& regionRect,
                                                const rtc::ScreenCaptureParameters& captureParams) {
    std::lock_guard guard(lock_);
    const std::string line =
        fmt::format("startScreenCaptureByWindowId window=0x{:X} region={} {}", windowId,
                    rectangle_text(regionRect), screen_parameters_text(captureParams));
    if (const int code = check_ready()) return record(line, code);
    if (!known_screen_source(rtc::ScreenCaptureSourceType_Window, windowId))
        return record(line, -ERR_INVALID_ARGUMENT);
    if (const int code = check_screen_parameters(captureParams)) return record(line, code);
    return start_capture(line, media::VIDEO_SOURCE_SCREEN_PRIMARY, captureParams.dimensions.width,
                         captureParams.dimensions.height);
}

int RtcEngineImpl::startScreenCapture(media::VIDEO_SOURCE_TYPE sourceType,
                                      const rtc::ScreenCaptureConfiguration& config) {
    std::lock_guard guard(lock_);
    const std::string line = fmt::format(
        "startScreenCapture source={} window={} display={} screenRect={} windowId=0x{:X} {} "
        "regionRect={}",
        static_cast<int>(sourceType), config.isCaptureWindow, config.displayId,
        rectangle_text(config.screenRect), config.windowId, screen_parameters_text(config.params),
        rectangle_text(config.regionRect));
    if (const int code = check_ready()) return record(line, code);
    if (!is_screen(sourceType)) return record(line, -ERR_INVALID_ARGUMENT);
    const bool known =
        config.isCaptureWindow
            ? known_screen_source(rtc::ScreenCaptureSourceType_Window, config.windowId)
            : known_screen_source(rtc::ScreenCaptureSourceType_Screen, config.displayId);
    if (!known) return record(line, -ERR_INVALID_ARGUMENT);
    if (const int code = check_screen_parameters(config.params)) return record(line, code);
    return start_capture(line, sourceType, config.params.dimensions.width,
                         config.params.dimensions.height);
}

int RtcEngineImpl::stopScreenCapture(media::VIDEO_SOURCE_TYPE sourceType) {
    std::unique_ptr<CaptureThread> stopped;  // ended after the lock is left
    std::lock_guard guard(lock_);
    const std::string line =
        fmt::format("stopScreenCapture source={}", static_cast<int>(sourceType));
    if (const int code = check_ready()) return record(line, code);
    if (!is_screen(sourceType)) return record(line, -ERR_INVALID_ARGUMENT);
    return stop_capture(line, sourceType, stopped);
}

int RtcEngineImpl::setScreenCaptureOrientation(media::VIDEO_SOURCE_TYPE type,
                                               rtc::VIDEO_ORIENTATION orientation) {
    std::lock_guard guard(lock_);
    const std::string line = fmt::format("setScreenCaptureOrientation source={} orientation={}",
                                         static_cast<int>(type), static_cast<int>(orientation));
    if (const int code = check_ready()) return record(line, code);
    if (!is_screen(type) || !is_orientation(orientation))
        return record(line, -ERR_INVALID_ARGUMENT);
    return record(line, 0);
}

int RtcEngineImpl::setVideoEncoderConfiguration(const rtc::VideoEncoderConfiguration& config) {
    std::lock_guard guard(lock_);
    const std::string line = "setVideoEncoderConfiguration " + encoder_text(config);
    if (const int code = check_ready()) return record(line, code);
    if (config.dimensions.width < 0 || config.dimensions.height < 0 || config.frameRate < 0)
        return record(line, -ERR_INVALID_ARGUMENT);
    return record(line, 0);
}

int RtcEngineImpl::setVideoEncoderConfigurationEx(const rtc::VideoEncoderConfiguration& config,
                                                  const rtc::RtcConnection& connection) {
    std::lock_guard guard(lock_);
    const std::string line = fmt::format("setVideoEncoderConfigurationEx {} connection={}",
                                         encoder_text(config), connection_text(connection));
    if (const int code = check_ready()) return record(line, code);
    if (const int code = check_connection(connection)) return record(line, code);
    if (config.dimensions.width < 0 || config.dimensions.height < 0 || config.frameRate < 0)
        return record(line, -ERR_INVALID_ARGUMENT);
    return record(line, 0);
}

EncodedFrame last_encoded_frame(media::VIDEO_SOURCE_TYPE source) {
    const auto engine = RtcEngineImpl::live();
    return engine ? engine->sink().last_encoded(source) : EncodedFrame{};
}

media::IVideoFrameObserver* registered_video_frame_observer() {
    const auto engine = RtcEngineImpl::live();
    return engine ? engine->sink().observer() : nullptr;
}

int deliver_capture_frame(media::VIDEO_SOURCE_TYPE source, int width, int height,
                          std::uint32_t number) {
    const auto engine = RtcEngineImpl::live();
    if (!engine) return -ERR_NOT_INITIALIZED;
    engine->sink().deliver_capture(source, width, height, number);
    return 0;
}

}  // namespace vidoz::standin
