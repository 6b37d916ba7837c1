#pragma once
// The sources of a capture session. A screen input records one display of the window server
// (an id of window_server's display list) on a steady grid of its minimum frame duration, one
// frame per tick, from a thread of its own while the session runs, until the display goes away.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "av_capture/capture_error.hpp"
#include "av_capture/sample_buffer.hpp"

namespace av_capture {

struct CGRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

using SampleSink = std::function<void(SampleBuffer)>;
// An input that can deliver no more says why, once, from its own thread.
using InputFailure = std::function<void(const CaptureError&)>;

class CaptureInput {
  public:
    virtual ~CaptureInput() = default;
    virtual MediaType mediaType() const = 0;
    // The printed description, as a session's list of inputs shows it.
    virtual std::string description() const = 0;
    // For the session: delivery to `sink` from the input's own thread, until stopDelivering or
    // until the input fails (then `failed` is told, and nothing more is delivered).
    virtual void startDelivering(SampleSink sink, InputFailure failed) = 0;
    virtual void stopDelivering() = 0;
};

class CaptureScreenInput : public CaptureInput {
  public:
    // Nothing when the window server has no active display with that id.
    static std::shared_ptr<CaptureScreenInput> create(std::uint32_t displayID);
    ~CaptureScreenInput() override;

    // Set before the session runs; read when delivery starts.
    CMTime minFrameDuration{1, 60};
    // In display points from the display's top-left corner; none: the whole display.
    std::optional<CGRect> cropRect;
    double scaleFactor = 1.0;
    bool capturesCursor = false;
    bool capturesMouseClicks = false;

    std::uint32_t displayID() const { return displayID_; }
    MediaType mediaType() const override { return MediaType::video; }
    std::string description() const override;
    // A display that is no longer active (or no longer holds the crop), or a lost server, ends
    // the delivery with deviceWasDisconnected naming the display.
    void startDelivering(SampleSink sink, InputFailure failed) override;
    void stopDelivering() override;

  private:
    explicit CaptureScreenInput(std::uint32_t displayID) : displayID_(displayID) {}
    void run(const SampleSink& sink, const InputFailure& failed);

    std::uint32_t displayID_;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

}  // namespace av_capture
