// A sub-cloud's screen sharing: the capture sources, the shared target and its pauses.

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

ITRTCScreenCaptureSourceList* CloudInstance::getScreenCaptureSources(const SIZE& thumbSize,
                                                                     const SIZE& iconSize) {
    std::vector<ScreenSource> sources = current_screen_sources();
    // The count has to be read before the next statement moves the vector away.
    log(fmt::format("getScreenCaptureSources thumb: {}x{}, icon: {}x{}, found: {}", thumbSize.cx,
                    thumbSize.cy, iconSize.cx, iconSize.cy, sources.size()));
    return make_source_list(std::move(sources), thumbSize, iconSize);
}

void CloudInstance::selectScreenCaptureTarget(const TRTCScreenCaptureSourceInfo& source,
                                              const RECT& captureRect,
                                              const TRTCScreenCaptureProperty& property) {
    // The handle is used as a number: its bits are compared with the ids of the offered sources,
    // and it is not dereferenced.
    const auto id = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(source.sourceId));
    log(fmt::format(
        "selectScreenCaptureTarget type: {}, sourceId: {}, sourceName: {}, rect: ({}, {}, {}, {}), "
        "captureMouse: {:d}, highLight: {:d}, highPerformance: {:d}, highLightColor: {}, "
        "highLightWidth: {}, childWindow: {:d}",
        static_cast<int>(source.type), id, source.sourceName ? source.sourceName : "",
        captureRect.left, captureRect.top, captureRect.right, captureRect.bottom,
        property.enableCaptureMouse, property.enableHighLight, property.enableHighPerformance,
        property.highLightColor, property.highLightWidth, property.enableCaptureChildWindow));
    // The sources are fetched anew, because a window may have closed since the application got its
    // list. Id and type must both match, so a window's id passed with the type of a screen is
    // refused.
    const std::vector<ScreenSource> sources = current_screen_sources();
    const bool known = std::ranges::any_of(sources, [&](const ScreenSource& offered) {
        return offered.id == id && offered.type == source.type;
    });
    if (!known) {
        const std::string text = fmt::format("no screen capture source {} of type {}", id,
                                             static_cast<int>(source.type));
        report([text](ITRTCCloudCallback& callback) {
            callback.onError(ERR_SCREEN_CAPTURE_START_FAIL, text.c_str());
        });
        // A refused selection keeps the earlier target.
        return;
    }
    std::lock_guard guard(lock_);
    // Only the id is kept; the rectangle and the properties go into the log. A running share keeps
    // its state, and no callback follows.
    screen_target_ = id;
}

// Test and change are one step under the lock, and true goes to the caller who made the move. The
// four capture methods report on true alone, so two starts in a row give one
// onScreenCaptureStarted: the second finds Running, which is not in its list.
bool CloudInstance::move_screen_share(std::initializer_list<ScreenShare> from, ScreenShare to) {
    std::lock_guard guard(lock_);
    if (std::ranges::find(from, screen_share_) == from.end()) return false;
    screen_share_ = to;
    return true;
}

void CloudInstance::startScreenCapture(void* /*view*/, TRTCVideoStreamType streamType,
                                       TRTCVideoEncParam* encParam) {
    std::uint64_t target = 0;
    {
        // Copied under a short lock, so that formatting, logging and reporting run without it.
        std::lock_guard guard(lock_);
        target = screen_target_;
    }
    log(fmt::format("startScreenCapture source: {}, streamType: {}, encParam: {}", target,
                    static_cast<int>(streamType),
                    encParam ? fmt::format("resolution {}, resMode {}, fps {}, bitrate {}, "
                                           "minBitrate {}, adjustRes {:d}",
                                           encParam->videoResolution, encParam->resMode,
                                           encParam->videoFps, encParam->videoBitrate,
                                           encParam->minVideoBitrate, encParam->enableAdjustRes)
                             : std::string("none")));
    // Checked before the state is touched, so a refused stream type leaves the share as it was.
    if (streamType != TRTCVideoStreamTypeBig && streamType != TRTCVideoStreamTypeSub) {
        report([](ITRTCCloudCallback& callback) {
            callback.onError(ERR_SCREEN_CAPTURE_START_FAIL,
                             "screen sharing takes the big or the sub stream");
        });
        return;
    }
    // Off is the one state that can start. A start while paused does nothing, and
    // resumeScreenCapture is the way back to Running.
    if (move_screen_share({ScreenShare::Off}, ScreenShare::Running))
        report([](ITRTCCloudCallback& callback) { callback.onScreenCaptureStarted(); });
}

void CloudInstance::stopScreenCapture() {
    log("stopScreenCapture");
    // A paused share can be stopped without resuming it first. With no share there is nothing to
    // end and no callback.
    if (move_screen_share({ScreenShare::Running, ScreenShare::Paused}, ScreenShare::Off))
        report([](ITRTCCloudCallback& callback) { callback.onScreenCaptureStoped(0); });
}

void CloudInstance::pauseScreenCapture() {
    log("pauseScreenCapture");
    // Pausing twice gives one callback, since the second call finds Paused.
    if (move_screen_share({ScreenShare::Running}, ScreenShare::Paused))
        report([](ITRTCCloudCallback& callback) { callback.onScreenCapturePaused(0); });
}

void CloudInstance::resumeScreenCapture() {
    log("resumeScreenCapture");
    // Without a paused share this does nothing, so it cannot start one from Off.
    if (move_screen_share({ScreenShare::Paused}, ScreenShare::Running))
        report([](ITRTCCloudCallback& callback) { callback.onScreenCaptureResumed(0); });
}

}  // namespace trtc::standin
