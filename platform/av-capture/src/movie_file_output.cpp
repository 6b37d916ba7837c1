/*
 * Records delivered buffers into movie files using two serial queues. Buffers and commands line up
 * on the capture queue, where a start request waits for a video frame, opens a writer and then
 * receives the buffers that follow. Closing a file goes to the finishing queue, so that draining
 * the encoders does not hold up capture, and the result comes back to the capture queue for the
 * delegate. Settings and connections are guarded by the core's mutex, while the recording and
 * paused flags are atomics that callers can read at once.
 */
#include "av_capture/movie_file_output.hpp"

#include "dispatch_lite/dispatch.hpp"
#include "output_core.hpp"

namespace av_capture {

CaptureMovieFileOutput::Core::Core()
    : queue(dispatch_queue_create("av_capture.movie-file-output", DISPATCH_QUEUE_SERIAL)),
      finishing(dispatch_queue_create("av_capture.movie-file-finishing", DISPATCH_QUEUE_SERIAL)) {}

CaptureMovieFileOutput::Core::~Core() {
    dispatch_release(finishing);
    dispatch_release(queue);
}

bool CaptureMovieFileOutput::Core::inSession() const {
    std::lock_guard hold(lock);
    return session;
}

void CaptureMovieFileOutput::Core::joinSession() {
    std::lock_guard hold(lock);
    session = true;
}

void CaptureMovieFileOutput::Core::connect(bool video, std::optional<AudioTrackSettings> audio) {
    std::lock_guard hold(lock);
    videoConnected = video;
    audioTrack = audio;
}

namespace {

// The output whose work the current thread runs on its capture queue.
thread_local const void* running_output = nullptr;

struct RunningOutput {
    // Remembers the previous value and puts it back on destruction, so nested use on one thread
    // restores the outer output.
    explicit RunningOutput(const void* core) : before(running_output) { running_output = core; }
    ~RunningOutput() { running_output = before; }
    const void* before;
};

}  // namespace

void CaptureMovieFileOutput::Core::deliver(SampleBuffer buffer) {
    // The block owns a reference to the core, so the core cannot be destroyed while buffers are
    // still queued.
    dispatch_async(queue, [core = shared_from_this(), buffer = std::move(buffer)] {
        RunningOutput running(core.get());
        core->handle(buffer);
    });
}

void CaptureMovieFileOutput::Core::command(Command next) {
    // A delegate called from this output's queued work lands here, and its command takes effect
    // before the next buffer. The comparison is with this core, so a command for another output is
    // still queued on that output's own queue.
    if (running_output == this) return apply(std::move(next));
    dispatch_async(queue, [core = shared_from_this(), next = std::move(next)]() mutable {
        RunningOutput running(core.get());
        core->apply(std::move(next));
    });
}

void CaptureMovieFileOutput::Core::apply(Command next) {
    if (auto* start = std::get_if<Start>(&next)) {
        // A start that still waits for its first frame is replaced by the new one, and its
        // delegate is told that nothing was recorded.
        if (starting_)
            fail(File{starting_->path, starting_->delegate, nullptr},
                 CaptureError{CaptureError::noDataCaptured, "Cannot Record", false});
        starting_ = std::move(*start);
    } else if (std::holds_alternative<Stop>(next)) {
        if (current_) finish(std::move(*current_));
        // Moving out of an optional leaves it engaged, so it has to be reset before current_ can
        // be tested again.
        current_.reset();
        if (starting_)
            fail(File{starting_->path, starting_->delegate, nullptr},
                 CaptureError{CaptureError::noDataCaptured, "Cannot Record", false});
        starting_.reset();
        pausedOnQueue_ = false;
    } else {
        const bool pause = std::holds_alternative<Pause>(next);
        // A pause while paused, a resume while running, or either one without an open file is
        // ignored, so the delegate hears of changes only.
        if (!current_ || pausedOnQueue_ == pause) return;
        pausedOnQueue_ = pause;
        if (pause)
            current_->delegate->didPauseRecording(current_->path);
        else
            current_->delegate->didResumeRecording(current_->path);
    }
}

void CaptureMovieFileOutput::Core::handle(const SampleBuffer& buffer) {
    if (!buffer.formatDescription) return;
    // A file begins on a video frame, because its size and frame duration come from there. Audio
    // that arrives while a start is waiting does not open it.
    if (*buffer.formatDescription == MediaType::video && buffer.video && starting_)
        open(*buffer.video, buffer);
    // Tested after open, which leaves current_ empty when the writer could not be created. Buffers
    // that arrive during a pause are dropped here and reach neither the delegate nor the file.
    if (!current_ || pausedOnQueue_) return;
    std::shared_ptr<CaptureFileOutputDelegate> owner;
    {
        std::lock_guard hold(lock);
        owner = delegate.lock();
    }
    if (owner) owner->didOutputSampleBuffer(buffer);
    // Starts out as success, so a buffer that carries neither payload does not count as a write
    // error.
    std::expected<void, std::string> written;
    if (*buffer.formatDescription == MediaType::video && buffer.video)
        written = current_->writer->writeVideo(*buffer.video);
    else if (*buffer.formatDescription == MediaType::audio && buffer.audio)
        written = current_->writer->writeAudio(*buffer.audio);
    if (written) return;
    // A file that cannot be written ends the recording, as a full disk does.
    File broken = std::move(*current_);
    current_.reset();
    // Cleared before fail, so that isRecording already gives false when the delegate is told.
    recording = false;
    paused = false;
    fail(std::move(broken), CaptureError{CaptureError::diskFull, written.error(), false});
}

// The new file takes over from this frame on; the one before is finished beside it.
void CaptureMovieFileOutput::Core::open(const VideoFrame& frame, const SampleBuffer& buffer) {
    Start start = std::move(*starting_);
    // Cleared before any delegate is called below, so a start issued from such a call is kept as
    // the next request instead of being wiped.
    starting_.reset();
    MovieSettings movie;
    {
        std::lock_guard hold(lock);
        // Explicit output settings come first, then the frame's own record size.
        movie.width = settings ? settings->width : frame.recordWidth;
        movie.height = settings ? settings->height : frame.recordHeight;
        movie.audio = audioTrack;
    }
    if (movie.width == 0 || movie.height == 0) {
        // Without a usable size the frame's dimensions are taken with the lowest bit cleared,
        // since the 4:2:0 encoder input needs even ones: 641 x 481 becomes 640 x 480.
        movie.width = frame.width & ~1U;
        movie.height = frame.height & ~1U;
    }
    movie.frameDuration = buffer.duration;
    auto writer = MovieWriter::open(start.path, movie);
    // The previous file is finished whether or not the new writer opened; a failed start does not
    // keep it going.
    if (current_) finish(std::move(*current_));
    current_.reset();
    if (!writer) {
        recording = false;
        fail(File{start.path, start.delegate, nullptr},
             CaptureError{CaptureError::unknown, writer.error(), false});
        return;
    }
    current_ = File{start.path, start.delegate, std::move(*writer)};
    current_->delegate->didStartRecording(current_->path);
}

void CaptureMovieFileOutput::Core::finish(File file) {
    file.delegate->willFinishRecording(file.path);
    // File owns its writer through a unique_ptr and cannot be copied, so both blocks share it
    // through this pointer.
    auto held = std::make_shared<File>(std::move(file));
    dispatch_async(finishing, [core = shared_from_this(), held] {
        const auto finished = held->writer->finish();
        // Releases the encoders and the muxer here, before the delegate hears that the file is
        // finished.
        held->writer.reset();
        std::optional<CaptureError> error;
        if (!finished) error = CaptureError{CaptureError::unknown, finished.error(), false};
        dispatch_async(core->queue,
                       [held, error] { held->delegate->didFinishRecording(held->path, error); });
    });
}

void CaptureMovieFileOutput::Core::fail(File file, CaptureError error) {
    auto held = std::make_shared<File>(std::move(file));
    // Without a writer there is nothing to close and the delegate is called directly. With one,
    // the file is closed on the finishing queue first, and the error passed in is reported
    // whatever that closing returns.
    if (held->writer) {
        // Closes what was written; the file stays reported as failed.
        dispatch_async(finishing, [core = shared_from_this(), held, error] {
            (void)held->writer->finish();
            held->writer.reset();
            dispatch_async(core->queue, [core, held, error] {
                // Marks the queue's output for the callback, so a command the delegate gives here
                // applies at once.
                RunningOutput running(core.get());
                held->delegate->didFinishRecording(held->path, error);
            });
        });
        return;
    }
    held->delegate->didFinishRecording(held->path, error);
}

CaptureMovieFileOutput::CaptureMovieFileOutput() : core_(std::make_shared<Core>()) {}

CaptureMovieFileOutput::~CaptureMovieFileOutput() = default;

CMTime CaptureMovieFileOutput::movieFragmentInterval() const {
    std::lock_guard hold(core_->lock);
    return core_->fragmentInterval;
}

void CaptureMovieFileOutput::setMovieFragmentInterval(CMTime interval) {
    std::lock_guard hold(core_->lock);
    core_->fragmentInterval = interval;
}

std::optional<CaptureConnection> CaptureMovieFileOutput::connectionWithMediaType(
    MediaType type) const {
    std::lock_guard hold(core_->lock);
    const bool connected =
        type == MediaType::video ? core_->videoConnected : core_->audioTrack.has_value();
    // A connection needs both a joined session and an input of that type; any type other than
    // video is answered from the audio track.
    if (!core_->session || !connected) return std::nullopt;
    return CaptureConnection{type};
}

bool CaptureMovieFileOutput::setOutputSettings(const VideoOutputSettings& settings,
                                               const CaptureConnection& connection) {
    // 1280 x 720 passes and 1279 x 720 is refused. Accepted settings are read when the next file
    // opens; one already being written keeps its size.
    if (connection.mediaType != MediaType::video || settings.codec != "avc1" ||
        settings.width == 0 || settings.height == 0 || settings.width % 2 || settings.height % 2)
        return false;
    std::lock_guard hold(core_->lock);
    core_->settings = settings;
    return true;
}

std::optional<VideoOutputSettings> CaptureMovieFileOutput::outputSettings() const {
    std::lock_guard hold(core_->lock);
    return core_->settings;
}

void CaptureMovieFileOutput::setDelegate(std::weak_ptr<CaptureFileOutputDelegate> delegate) {
    std::lock_guard hold(core_->lock);
    core_->delegate = std::move(delegate);
}

void CaptureMovieFileOutput::startRecording(
    const std::string& path, std::shared_ptr<CaptureFileOutputRecordingDelegate> delegate) {
    // Set before the command is queued, so isRecording gives true while the start still waits for
    // a frame.
    core_->recording = true;
    core_->command(Core::Start{path, std::move(delegate)});
}

void CaptureMovieFileOutput::stopRecording() {
    core_->recording = false;
    core_->paused = false;
    core_->command(Core::Stop{});
}

void CaptureMovieFileOutput::pauseRecording() {
    if (!core_->recording) return;
    core_->paused = true;
    core_->command(Core::Pause{});
}

void CaptureMovieFileOutput::resumeRecording() {
    if (!core_->recording) return;
    core_->paused = false;
    core_->command(Core::Resume{});
}

bool CaptureMovieFileOutput::isRecording() const { return core_->recording; }

bool CaptureMovieFileOutput::isRecordingPaused() const { return core_->paused; }

dispatch_queue_t CaptureMovieFileOutput::captureQueue() const { return core_->queue; }

}  // namespace av_capture
