#pragma once
// The movie file output: records what its session's inputs deliver into MP4 files (H.264 video,
// AAC audio, no movie fragments). Everything it tells its delegates, and every sample buffer it
// hands the file-output delegate, comes on its capture queue (a serial dispatch queue), one at a
// time and in order. A start while recording switches files at the next video frame, losing
// none; the old file is finished on a queue of its own and reported when complete.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "av_capture/capture_error.hpp"
#include "av_capture/sample_buffer.hpp"
#include "dispatch_lite/dispatch.h"

namespace av_capture {

class CaptureFileOutputRecordingDelegate {
  public:
    virtual ~CaptureFileOutputRecordingDelegate() = default;
    virtual void didStartRecording(const std::string& path) = 0;
    virtual void willFinishRecording(const std::string& path) = 0;
    virtual void didFinishRecording(const std::string& path,
                                    const std::optional<CaptureError>& error) = 0;
    virtual void didPauseRecording(const std::string& path) = 0;
    virtual void didResumeRecording(const std::string& path) = 0;
};

class CaptureFileOutputDelegate {
  public:
    virtual ~CaptureFileOutputDelegate() = default;
    virtual bool shouldProvideSampleAccurateRecordingStart() = 0;
    // Every buffer that goes into the file being written, before it is written.
    virtual void didOutputSampleBuffer(const SampleBuffer& buffer) = 0;
};

// The settings of one connection: codec (four-character code), width and height in pixels.
struct VideoOutputSettings {
    std::string codec;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// The link between the output and its session's inputs of one media type.
struct CaptureConnection {
    MediaType mediaType;
};

class CaptureSession;

class CaptureMovieFileOutput {
  public:
    CaptureMovieFileOutput();
    ~CaptureMovieFileOutput();
    CaptureMovieFileOutput(const CaptureMovieFileOutput&) = delete;
    CaptureMovieFileOutput& operator=(const CaptureMovieFileOutput&) = delete;

    // Only kCMTimeInvalid (no fragments) is recorded; the file never holds fragments.
    CMTime movieFragmentInterval() const;
    void setMovieFragmentInterval(CMTime interval);

    // Present while the output belongs to a session with an input of that type.
    std::optional<CaptureConnection> connectionWithMediaType(MediaType type) const;
    // False (nothing changes) for a codec other than "avc1" (H.264), a connection that is not
    // video or a size that is not even and positive.
    bool setOutputSettings(const VideoOutputSettings& settings,
                           const CaptureConnection& connection);
    std::optional<VideoOutputSettings> outputSettings() const;

    // Held weakly; called on the capture queue.
    void setDelegate(std::weak_ptr<CaptureFileOutputDelegate> delegate);
    // From any thread. While recording, the new file takes over at the next video frame.
    void startRecording(const std::string& path,
                        std::shared_ptr<CaptureFileOutputRecordingDelegate> delegate);
    void stopRecording();
    void pauseRecording();
    void resumeRecording();
    bool isRecording() const;
    bool isRecordingPaused() const;

    // The queue of the delegate calls.
    dispatch_queue_t captureQueue() const;

  private:
    friend class CaptureSession;
    struct Core;
    std::shared_ptr<Core> core_;
};

}  // namespace av_capture
