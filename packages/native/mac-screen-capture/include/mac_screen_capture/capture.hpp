#pragma once
// The recorder: one display (optionally cropped, with cursor and click highlights) into MP4
// chunk files of 30 seconds of video each, in one destination directory, reporting each chunk's
// start and finish, pauses and the stop through its callbacks, and stopping itself when its host
// application has gone or its display goes away (after telling onError why).
//
// The chunk count, the path of the latest chunk and the summed video duration of the current
// chunk belong to the capture queue (the movie output's): chunks start there (the first too),
// and `outputChunkCount()`, `lastOutputFilePath()` and `stop` read them there.

#include <condition_variable>
#include <cstdint>
#include <expected>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "av_capture/capture_device.hpp"
#include "av_capture/capture_session.hpp"
#include "av_capture/movie_file_output.hpp"

namespace mac_screen_capture {

// The process-wide prefix of output files; no file name uses it.
void setOutputFilePrefix(std::string prefix);
std::string outputFilePrefix();

class Capture : public av_capture::CaptureFileOutputRecordingDelegate,
                public av_capture::CaptureFileOutputDelegate,
                public std::enable_shared_from_this<Capture> {
  public:
    enum class Error {
        invalidScreen,
        invalidAudioDevice,
        couldNotAddScreen,
        couldNotAddMic,
        couldNotAddOutput,
        couldNotSetVideoCodec,
    };
    static std::string_view describe(Error error);

    // A finished chunk: its path, or the output's error.
    using Finished = std::variant<std::string, av_capture::CaptureError>;

    // The screen constructor: a screen input for the display (invalidScreen when there is none)
    // at 1 / framesPerSecond, then the session constructor. The text of a failure is the case
    // name.
    static std::expected<std::shared_ptr<Capture>, std::string> make(
        const std::string& destination, std::int64_t framesPerSecond,
        const std::optional<av_capture::CGRect>& cropRect, bool showCursor, bool highlightClicks,
        std::uint32_t screenId, const std::shared_ptr<av_capture::CaptureDevice>& audioDevice,
        const std::optional<std::string>& videoCodec, double scaleFactor);
    // The session constructor.
    static std::expected<std::shared_ptr<Capture>, std::string> make(
        const std::string& destination, std::shared_ptr<av_capture::CaptureInput> input,
        std::shared_ptr<av_capture::CaptureMovieFileOutput> output,
        const std::shared_ptr<av_capture::CaptureDevice>& audioDevice,
        const std::optional<std::string>& videoCodec);

    // On the main thread.
    void start(const std::string& hostProcessName);
    // Asks the output to stop, waits (at most `kLastChunkPatience`) for its notices of the last
    // chunk and of any chunk before it still being finished, then calls onFinish with the last
    // chunk and onStop with true.
    void stop();
    void pause();
    void resume();
    bool isRecording() const;
    bool isPaused() const;
    // Adds the capture device of that unique id as a further audio input; never throws.
    bool addAudioInput(const std::string& uniqueID);
    void watchProcessForExit(const std::string& hostName, std::function<void()> callback);

    std::int64_t outputChunkCount() const;
    std::string lastOutputFilePath() const;
    const av_capture::CaptureSession& session() const { return session_; }

    double outputChunkMaxDuration = 30.0;
    std::function<void(bool)> onStart;
    std::function<void(bool)> onStop;
    std::function<void(const Finished&)> onFinish;
    std::function<void()> onPause;
    std::function<void()> onResume;
    // The session's runtime error (a display that went away), on the main thread, before the
    // recorder stops itself.
    std::function<void(const av_capture::CaptureError&)> onError;

    static constexpr std::chrono::seconds kLastChunkPatience{10};

    // Delegate entry points, on the capture queue.
    void didStartRecording(const std::string& path) override;
    void willFinishRecording(const std::string& path) override;
    void didFinishRecording(const std::string& path,
                            const std::optional<av_capture::CaptureError>& error) override;
    void didPauseRecording(const std::string& path) override;
    void didResumeRecording(const std::string& path) override;
    bool shouldProvideSampleAccurateRecordingStart() override;
    void didOutputSampleBuffer(const av_capture::SampleBuffer& buffer) override;

  private:
    Capture(std::string destination, std::shared_ptr<av_capture::CaptureMovieFileOutput> output);
    // On the capture queue.
    void startChunk();
    void scheduleHostWatch(std::string hostName, std::function<void()> callback);
    // On the main thread: logs the error, tells onError and stops.
    void sessionRuntimeError(const av_capture::CaptureError& error);

    std::string destination_;
    av_capture::CaptureSession session_;
    std::shared_ptr<av_capture::CaptureMovieFileOutput> output_;
    // The capture queue's.
    std::int64_t outputChunkCount_ = 0;
    av_capture::CMTime outputChunkDuration_ = av_capture::kCMTimeZero;
    std::string lastOutputFilePath_;
    bool stopping_ = false;
    std::string stoppedPath_;
    std::promise<Finished> lastChunk_;
    std::shared_future<Finished> lastChunkFinished_ = lastChunk_.get_future().share();
    bool lastChunkReported_ = false;
    // Files started and files reported finished, so that stop waits for every file's report.
    std::mutex reportLock_;
    std::condition_variable reported_;
    std::int64_t filesStarted_ = 0;
    std::int64_t filesReported_ = 0;
};

}  // namespace mac_screen_capture
