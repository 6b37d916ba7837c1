#pragma once
// The working part of a movie file output, shared with the work on its queues: the commands of
// the output's callers, which take their place on the capture queue among the buffers delivered
// before and after them (a command given on the capture queue itself applies at once, before the
// next buffer), and the file being written, which only the capture queue touches.

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "av_capture/movie_file_output.hpp"
#include "movie_writer.hpp"

namespace av_capture {

struct CaptureMovieFileOutput::Core : std::enable_shared_from_this<CaptureMovieFileOutput::Core> {
    struct Start {
        std::string path;
        std::shared_ptr<CaptureFileOutputRecordingDelegate> delegate;
    };
    struct Stop {};
    struct Pause {};
    struct Resume {};
    using Command = std::variant<Start, Stop, Pause, Resume>;

    Core();
    ~Core();

    // From the session.
    bool inSession() const;
    void joinSession();
    // The video connection, and the audio track of new files: the first audio input's format.
    void connect(bool video, std::optional<AudioTrackSettings> audio);
    // From an input's thread: handled on the capture queue.
    void deliver(SampleBuffer buffer);

    void command(Command command);

    dispatch_queue_t queue;
    dispatch_queue_t finishing;

    mutable std::mutex lock;
    bool session = false;
    bool videoConnected = false;
    std::optional<AudioTrackSettings> audioTrack;
    std::optional<VideoOutputSettings> settings;
    CMTime fragmentInterval = kCMTimeInvalid;
    std::weak_ptr<CaptureFileOutputDelegate> delegate;
    std::atomic<bool> recording{false};
    std::atomic<bool> paused{false};

  private:
    struct File {
        std::string path;
        std::shared_ptr<CaptureFileOutputRecordingDelegate> delegate;
        std::unique_ptr<MovieWriter> writer;
    };

    // On the capture queue.
    void apply(Command command);
    void handle(const SampleBuffer& buffer);
    void open(const VideoFrame& frame, const SampleBuffer& buffer);
    void finish(File file);
    void fail(File file, CaptureError error);

    std::optional<Start> starting_;
    std::optional<File> current_;
    bool pausedOnQueue_ = false;
};

}  // namespace av_capture
