#pragma once
// A capture session: inputs, the movie file outputs they feed, a preset, and running. While it
// runs, every input delivers from its own thread to every output; an input that fails (a display
// that went away) delivers no more, and the session reports it as its runtime error.

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "av_capture/capture_input.hpp"
#include "av_capture/movie_file_output.hpp"

namespace av_capture {

inline constexpr std::string_view AVCaptureSessionPresetHigh = "AVCaptureSessionPresetHigh";
inline constexpr std::string_view AVCaptureSessionPresetMedium = "AVCaptureSessionPresetMedium";
inline constexpr std::string_view AVCaptureSessionPresetLow = "AVCaptureSessionPresetLow";

class CaptureSession {
  public:
    CaptureSession();
    ~CaptureSession();
    CaptureSession(const CaptureSession&) = delete;
    CaptureSession& operator=(const CaptureSession&) = delete;

    // An input can join once, a session holds one screen input, and a device once.
    bool canAddInput(const std::shared_ptr<CaptureInput>& input) const;
    // Starts its delivery at once when the session runs; an input it cannot add is ignored.
    void addInput(const std::shared_ptr<CaptureInput>& input);
    std::vector<std::shared_ptr<CaptureInput>> inputs() const;
    // "(" + the descriptions joined with ",\n    " + ")", as the list prints.
    std::string describeInputs() const;

    // An output belongs to one session.
    bool canAddOutput(const std::shared_ptr<CaptureMovieFileOutput>& output) const;
    void addOutput(const std::shared_ptr<CaptureMovieFileOutput>& output);

    bool canSetSessionPreset(std::string_view preset) const;
    void setSessionPreset(std::string_view preset);
    std::string sessionPreset() const;

    void startRunning();
    void stopRunning();
    bool isRunning() const;

    // Told of each input that fails while the session runs, on that input's thread (the other
    // platform's runtime error notification). The session goes on running its other inputs.
    void setRuntimeErrorHandler(std::function<void(const CaptureError&)> handler);

  private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
};

}  // namespace av_capture
