/*
 * Connects capture inputs to movie file outputs. Inputs push buffers into a sink that hands them
 * to the outputs' cores while the session runs, and report failures through a second callback that
 * ends in the runtime error handler. The state sits in one shared block behind a mutex, and both
 * callbacks hold it weakly. They copy what they need under that mutex and use it after release, so
 * the code they call can use the session again.
 */
#include "av_capture/capture_session.hpp"

#include <algorithm>

#include "av_capture/capture_device.hpp"
#include "output_core.hpp"

namespace av_capture {

struct CaptureSession::Shared {
    mutable std::mutex lock;
    std::vector<std::shared_ptr<CaptureInput>> inputs;
    std::vector<std::shared_ptr<CaptureMovieFileOutput::Core>> outputs;
    std::string preset{AVCaptureSessionPresetHigh};
    bool running = false;
    std::function<void(const CaptureError&)> runtimeError;

    // What the outputs learn of the inputs: which media types are connected.
    void tellOutputs() {
        // Expects the caller to hold the session's lock. Each connect takes the output's own lock
        // inside it, so code that holds an output's lock must not then take the session's.
        bool video = false;
        std::optional<AudioTrackSettings> audio;
        for (const auto& input : inputs) {
            if (input->mediaType() == MediaType::video) video = true;
            const auto device = std::dynamic_pointer_cast<CaptureDeviceInput>(input);
            // The first device input in order of adding sets the audio format; later ones leave it
            // as it is.
            if (device && !audio)
                audio = AudioTrackSettings{static_cast<int>(device->sampleRate()),
                                           static_cast<int>(device->channels())};
        }
        for (const auto& output : outputs) output->connect(video, audio);
    }

    static SampleSink sinkOf(const std::shared_ptr<Shared>& shared) {
        // The session owns its inputs, so an input that kept a sink with a strong pointer would
        // form a cycle and neither would be freed.
        return [weak = std::weak_ptr<Shared>(shared)](SampleBuffer buffer) {
            const auto session = weak.lock();
            if (!session) return;
            std::vector<std::shared_ptr<CaptureMovieFileOutput::Core>> outputs;
            {
                std::lock_guard hold(session->lock);
                // Drops buffers that arrive after stopRunning has cleared the flag, even if the
                // input has not stopped yet.
                if (!session->running) return;
                outputs = session->outputs;
            }
            for (const auto& output : outputs) output->deliver(buffer);
        };
    }

    static InputFailure failureOf(const std::shared_ptr<Shared>& shared) {
        return [weak = std::weak_ptr<Shared>(shared)](const CaptureError& error) {
            const auto session = weak.lock();
            if (!session) return;
            std::function<void(const CaptureError&)> handler;
            {
                std::lock_guard hold(session->lock);
                if (!session->running) return;
                // Copied so that the handler runs without the lock; one that calls stopRunning
                // would otherwise deadlock on it.
                handler = session->runtimeError;
            }
            if (handler) handler(error);
        };
    }
};

CaptureSession::CaptureSession() : shared_(std::make_shared<Shared>()) {}

CaptureSession::~CaptureSession() { stopRunning(); }

bool CaptureSession::canAddInput(const std::shared_ptr<CaptureInput>& input) const {
    if (!input) return false;
    std::lock_guard hold(shared_->lock);
    // Refuses the same object, a second video input, and an input whose description matches one
    // already held. Two audio inputs with different descriptions can both be added.
    return std::ranges::none_of(shared_->inputs, [&](const auto& held) {
        return held == input ||
               (held->mediaType() == MediaType::video && input->mediaType() == MediaType::video) ||
               held->description() == input->description();
    });
}

void CaptureSession::addInput(const std::shared_ptr<CaptureInput>& input) {
    if (!canAddInput(input)) return;
    bool running = false;
    {
        std::lock_guard hold(shared_->lock);
        shared_->inputs.push_back(input);
        shared_->tellOutputs();
        // Read under the same lock as the insertion. An input added before startRunning takes the
        // lock is in that call's copy and is started there; one added later sees true and is
        // started here.
        running = shared_->running;
    }
    if (running) input->startDelivering(Shared::sinkOf(shared_), Shared::failureOf(shared_));
}

std::vector<std::shared_ptr<CaptureInput>> CaptureSession::inputs() const {
    std::lock_guard hold(shared_->lock);
    return shared_->inputs;
}

std::string CaptureSession::describeInputs() const {
    std::string text = "(";
    bool first = true;
    // Works on the copy from inputs(), so description() runs without the lock. No inputs give
    // "()"; otherwise each description has its own indented line, with commas between them.
    for (const auto& input : inputs()) {
        text += (first ? "\n    " : ",\n    ") + input->description();
        first = false;
    }
    return text + (first ? ")" : "\n)");
}

bool CaptureSession::canAddOutput(const std::shared_ptr<CaptureMovieFileOutput>& output) const {
    return output && !output->core_->inSession();
}

void CaptureSession::addOutput(const std::shared_ptr<CaptureMovieFileOutput>& output) {
    if (!canAddOutput(output)) return;
    output->core_->joinSession();
    std::lock_guard hold(shared_->lock);
    // Holds the core rather than the output object, so the core outlives an output that its owner
    // lets go. The call after it tells the new output of inputs added earlier.
    shared_->outputs.push_back(output->core_);
    shared_->tellOutputs();
}

bool CaptureSession::canSetSessionPreset(std::string_view preset) const {
    return preset == AVCaptureSessionPresetHigh || preset == AVCaptureSessionPresetMedium ||
           preset == AVCaptureSessionPresetLow;
}

void CaptureSession::setSessionPreset(std::string_view preset) {
    if (!canSetSessionPreset(preset)) return;
    std::lock_guard hold(shared_->lock);
    shared_->preset = std::string(preset);
}

std::string CaptureSession::sessionPreset() const {
    std::lock_guard hold(shared_->lock);
    return shared_->preset;
}

void CaptureSession::startRunning() {
    std::vector<std::shared_ptr<CaptureInput>> inputs;
    {
        std::lock_guard hold(shared_->lock);
        if (shared_->running) return;
        // Set before the inputs start, since the sink would drop their first buffers otherwise.
        shared_->running = true;
        inputs = shared_->inputs;
    }
    for (const auto& input : inputs)
        input->startDelivering(Shared::sinkOf(shared_), Shared::failureOf(shared_));
}

void CaptureSession::stopRunning() {
    std::vector<std::shared_ptr<CaptureInput>> inputs;
    {
        std::lock_guard hold(shared_->lock);
        if (!shared_->running) return;
        shared_->running = false;
        inputs = shared_->inputs;
    }
    // Done without the lock, because a delivering thread may be waiting for it in the sink.
    for (const auto& input : inputs) input->stopDelivering();
}

bool CaptureSession::isRunning() const {
    std::lock_guard hold(shared_->lock);
    return shared_->running;
}

void CaptureSession::setRuntimeErrorHandler(std::function<void(const CaptureError&)> handler) {
    std::lock_guard hold(shared_->lock);
    shared_->runtimeError = std::move(handler);
}

}  // namespace av_capture
