#include "mac_screen_capture/capture.hpp"

#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <mutex>

#include "av_capture/running_applications.hpp"
#include "dispatch_lite/dispatch.hpp"
#include "tool_base/logger.hpp"
#include "tool_base/main_loop.hpp"

namespace mac_screen_capture {
namespace {

using av_capture::MediaType;
using tool_base::logger;

constexpr std::chrono::seconds kHostWatchInterval{15};

std::mutex& prefix_lock() {
    static auto* lock = new std::mutex();
    return *lock;
}
std::string& prefix_value() {
    static auto* prefix = new std::string();
    return *prefix;
}

// Milliseconds since 1970 now, rounded to the nearest.
std::int64_t now_milliseconds() {
    const auto micro = std::chrono::duration_cast<std::chrono::microseconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
    return (micro + 500) / 1000;
}

}  // namespace

void setOutputFilePrefix(std::string prefix) {
    std::lock_guard hold(prefix_lock());
    prefix_value() = std::move(prefix);
}

std::string outputFilePrefix() {
    std::lock_guard hold(prefix_lock());
    return prefix_value();
}

std::string_view Capture::describe(Error error) {
    switch (error) {
        case Error::invalidScreen:
            return "invalidScreen";
        case Error::invalidAudioDevice:
            return "invalidAudioDevice";
        case Error::couldNotAddScreen:
            return "couldNotAddScreen";
        case Error::couldNotAddMic:
            return "couldNotAddMic";
        case Error::couldNotAddOutput:
            return "couldNotAddOutput";
        case Error::couldNotSetVideoCodec:
            return "couldNotSetVideoCodec";
    }
    return "";
}

Capture::Capture(std::string destination,
                 std::shared_ptr<av_capture::CaptureMovieFileOutput> output)
    : destination_(std::move(destination)), output_(std::move(output)) {}

std::expected<std::shared_ptr<Capture>, std::string> Capture::make(
    const std::string& destination, std::int64_t framesPerSecond,
    const std::optional<av_capture::CGRect>& cropRect, bool showCursor, bool highlightClicks,
    std::uint32_t screenId, const std::shared_ptr<av_capture::CaptureDevice>& audioDevice,
    const std::optional<std::string>& videoCodec, double scaleFactor) {
    auto input = av_capture::CaptureScreenInput::create(screenId);
    if (!input) return std::unexpected(std::string(describe(Error::invalidScreen)));
    input->minFrameDuration = av_capture::CMTimeMakeWithSeconds(
        framesPerSecond > 0 ? 1.0 / double(framesPerSecond) : 0.0, 600);
    if (cropRect) input->cropRect = cropRect;
    input->scaleFactor = scaleFactor;
    input->capturesCursor = showCursor;
    input->capturesMouseClicks = highlightClicks;
    return make(destination, input, std::make_shared<av_capture::CaptureMovieFileOutput>(),
                audioDevice, videoCodec);
}

std::expected<std::shared_ptr<Capture>, std::string> Capture::make(
    const std::string& destination, std::shared_ptr<av_capture::CaptureInput> input,
    std::shared_ptr<av_capture::CaptureMovieFileOutput> output,
    const std::shared_ptr<av_capture::CaptureDevice>& audioDevice,
    const std::optional<std::string>& videoCodec) {
    constexpr std::string_view function = "init(destination:input:output:audioDevice:videoCodec:)";
    std::shared_ptr<Capture> capture(new Capture(destination, output));
    output->setMovieFragmentInterval(av_capture::kCMTimeInvalid);
    av_capture::CaptureSession& session = capture->session_;
    if (audioDevice) {
        if (!audioDevice->hasMediaType(MediaType::audio))
            logger().error(function, "audio device is invalidAudioDevice");
        auto audioInput = av_capture::CaptureDeviceInput::create(audioDevice);
        if (!audioInput) return std::unexpected(audioInput.error());
        if (session.canAddInput(*audioInput)) {
            session.addInput(*audioInput);
            logger().info(function, "success add audio input");
        } else {
            logger().error(function, "audio device couldNotAddMic");
        }
    }
    if (!session.canAddInput(input))
        return std::unexpected(std::string(describe(Error::couldNotAddScreen)));
    session.addInput(input);
    if (!session.canAddOutput(output))
        return std::unexpected(std::string(describe(Error::couldNotAddOutput)));
    session.addOutput(output);
    if (session.canSetSessionPreset(av_capture::AVCaptureSessionPresetLow)) {
        session.setSessionPreset(av_capture::AVCaptureSessionPresetLow);
        logger().info(function, "set session preset: low");
    }
    if (videoCodec) {
        const auto connection = output->connectionWithMediaType(MediaType::video);
        if (!connection || !output->setOutputSettings({*videoCodec, 1280, 720}, *connection))
            return std::unexpected(std::string(describe(Error::couldNotSetVideoCodec)));
    }
    return capture;
}

void Capture::start(const std::string& hostProcessName) {
    output_->setDelegate(weak_from_this());
    session_.setRuntimeErrorHandler(
        [weak = weak_from_this()](const av_capture::CaptureError& error) {
            tool_base::MainLoop::shared().post([weak, error] {
                if (const auto capture = weak.lock()) capture->sessionRuntimeError(error);
            });
        });
    session_.startRunning();
    dispatch_sync(output_->captureQueue(), [this] { startChunk(); });
    watchProcessForExit(hostProcessName, [this] { stop(); });
}

void Capture::startChunk() {
    const std::string name = fmt::format("{}_{}.mp4", now_milliseconds(), outputChunkCount_);
    lastOutputFilePath_ = (std::filesystem::path(destination_).lexically_normal() / name).string();
    {
        std::lock_guard hold(reportLock_);
        ++filesStarted_;
    }
    output_->startRecording(lastOutputFilePath_, shared_from_this());
    ++outputChunkCount_;
}

void Capture::stop() {
    logger().info("stop()", "stop called");
    std::string path;
    dispatch_sync(output_->captureQueue(), [&] {
        if (!stopping_) stoppedPath_ = lastOutputFilePath_;
        stopping_ = true;
        path = stoppedPath_;
    });
    output_->stopRecording();
    session_.stopRunning();
    // The last chunk is complete before its owner measures or moves it.
    Finished last = path;
    const auto deadline = std::chrono::steady_clock::now() + kLastChunkPatience;
    bool allReported = false;
    {
        std::unique_lock hold(reportLock_);
        allReported = reported_.wait_until(hold, deadline,
                                           [this] { return filesReported_ >= filesStarted_; });
    }
    if (allReported && lastChunkFinished_.wait_until(deadline) == std::future_status::ready)
        last = lastChunkFinished_.get();
    else
        logger().error("stop()", "the last chunk was not finished in time: " + path);
    if (onFinish) onFinish(last);
    if (onStop) onStop(true);
}

// The display is gone: the chunk recorded until then is finished and kept, as at a stop.
void Capture::sessionRuntimeError(const av_capture::CaptureError& error) {
    logger().error("sessionRuntimeError(_:)", "session runtime error: " + error.description());
    if (onError) onError(error);
    stop();
}

void Capture::pause() { output_->pauseRecording(); }

void Capture::resume() { output_->resumeRecording(); }

bool Capture::isRecording() const { return output_->isRecording(); }

bool Capture::isPaused() const { return output_->isRecordingPaused(); }

std::int64_t Capture::outputChunkCount() const {
    std::int64_t count = 0;
    dispatch_sync(output_->captureQueue(), [&] { count = outputChunkCount_; });
    return count;
}

std::string Capture::lastOutputFilePath() const {
    std::string path;
    dispatch_sync(output_->captureQueue(), [&] { path = lastOutputFilePath_; });
    return path;
}

bool Capture::addAudioInput(const std::string& uniqueID) {
    constexpr std::string_view function = "addAudioInput(uniqueID:)";
    const auto device = av_capture::CaptureDevice::deviceWithUniqueID(uniqueID);
    if (!device) {
        logger().info(function, "addAudioInput audioDeviceId:" + uniqueID + " is invalid");
        return false;
    }
    auto input = av_capture::CaptureDeviceInput::create(device);
    if (!input) return false;
    if (!session_.canAddInput(*input)) {
        logger().info(function, "addAudioInput audioDeviceId:" + uniqueID + ", canAddInput: false");
        return false;
    }
    logger().info(function, "canAddInput: true");
    session_.addInput(*input);
    logger().info(function,
                  "after addAudioInput, current session inputs: " + session_.describeInputs());
    return true;
}

void Capture::watchProcessForExit(const std::string& hostName, std::function<void()> callback) {
    scheduleHostWatch(hostName, std::move(callback));
}

// Every tick looks for an application whose bundle identifier contains the host name; the timer
// goes on after a stop, as it is never invalidated.
void Capture::scheduleHostWatch(std::string hostName, std::function<void()> callback) {
    tool_base::MainLoop::shared().after(
        kHostWatchInterval, [weak = weak_from_this(), hostName, callback] {
            const auto capture = weak.lock();
            if (!capture) return;
            const auto running = av_capture::runningApplications();
            const bool hostRuns = std::ranges::any_of(running, [&](const auto& application) {
                return application.bundleIdentifier.find(hostName) != std::string::npos;
            });
            capture->scheduleHostWatch(hostName, callback);
            if (hostRuns) return;
            logger().info("watchProcessForExit(name:callback:)",
                          "host process is not running, exit recorder process");
            callback();
        });
}

void Capture::didStartRecording(const std::string&) {
    if (onStart) onStart(true);
}

void Capture::willFinishRecording(const std::string&) {}

void Capture::didFinishRecording(const std::string& path,
                                 const std::optional<av_capture::CaptureError>& error) {
    Finished finished = path;
    if (error && error->recordingSuccessfullyFinished != true) finished = *error;
    if (stopping_ && path == stoppedPath_) {
        if (!lastChunkReported_) lastChunk_.set_value(finished);
        lastChunkReported_ = true;
    } else if (onFinish) {
        onFinish(finished);
    }
    {
        std::lock_guard hold(reportLock_);
        ++filesReported_;
    }
    reported_.notify_all();
}

void Capture::didPauseRecording(const std::string&) {
    if (onPause) onPause();
}

void Capture::didResumeRecording(const std::string&) {
    if (onResume) onResume();
}

bool Capture::shouldProvideSampleAccurateRecordingStart() { return true; }

// The chunk ends once its video adds up to the longest chunk: the next frame starts a new one.
void Capture::didOutputSampleBuffer(const av_capture::SampleBuffer& buffer) {
    if (!buffer.formatDescription || *buffer.formatDescription != MediaType::video || stopping_)
        return;
    outputChunkDuration_ = av_capture::CMTimeAdd(outputChunkDuration_, buffer.duration);
    if (outputChunkDuration_.seconds() < outputChunkMaxDuration) return;
    logger().info("fileOutput(_:didOutputSampleBuffer:from:)",
                  fmt::format("outputChunkCount: {}", outputChunkCount_));
    startChunk();
    outputChunkDuration_ = av_capture::kCMTimeZero;
}

}  // namespace mac_screen_capture
