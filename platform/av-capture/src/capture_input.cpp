/*
 * Records one display as a steady stream of video buffers from a thread of its own. Creating an
 * input checks the display against the window server's active list; starting launches the thread,
 * which opens a grabber, takes an image per tick and hands it to the sink. The atomic stop flag
 * and the join tie the thread's life to the input, whose members the thread reads through a plain
 * pointer. A display that disappears ends the loop and is reported through the failure callback.
 */
#include "av_capture/capture_input.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "screen_grabber.hpp"
#include "window_server/connection.hpp"
#include "window_server/display_list.hpp"

namespace av_capture {
namespace {

// Rounds to the nearest whole number, then down to an even one, and never below 2: 1080.6 becomes
// 1081 and then 1080, while 0.4 becomes 2.
std::uint32_t even(double size) {
    const auto whole = static_cast<std::uint32_t>(std::max(2.0, std::round(size)));
    return whole & ~1U;
}

}  // namespace

std::string describe(MediaType type) { return type == MediaType::video ? "vide" : "soun"; }

std::shared_ptr<CaptureScreenInput> CaptureScreenInput::create(std::uint32_t displayID) {
    auto connection = window_server::Connection::open();
    if (!connection) return nullptr;
    const auto displays = window_server::active_display_list(*connection);
    if (!displays || std::ranges::find(*displays, displayID,
                                       &window_server::DisplayDescription::id) == displays->end())
        return nullptr;
    return std::shared_ptr<CaptureScreenInput>(new CaptureScreenInput(displayID));
}

CaptureScreenInput::~CaptureScreenInput() { stopDelivering(); }

std::string CaptureScreenInput::description() const {
    return fmt::format("<AVCaptureScreenInput: display {}>", displayID_);
}

void CaptureScreenInput::startDelivering(SampleSink sink, InputFailure failed) {
    // The thread stays joinable after its loop has ended by itself, so after a failure a new start
    // takes effect only once stopDelivering has joined the old thread.
    if (thread_.joinable()) return;
    stopping_ = false;
    thread_ = std::thread(
        [this, sink = std::move(sink), failed = std::move(failed)] { run(sink, failed); });
}

// Returns when the thread has ended, so the sink gets nothing afterwards. It joins, so it must not
// be called from the sink or the failure callback, which run on that very thread.
void CaptureScreenInput::stopDelivering() {
    stopping_ = true;
    if (thread_.joinable()) thread_.join();
}

// One frame per tick of the grid from the start; a tick whose image came late, or that the
// server refused once, carries the image of the tick before, so that the frames keep counting
// the time. A display that has gone ends the frames: none of its last picture is repeated.
void CaptureScreenInput::run(const SampleSink& sink, const InputFailure& failed) {
    // A stop already under way is an ordinary end, so the loss of the display is then not
    // reported.
    const auto gone = [&] {
        if (!stopping_)
            failed(CaptureError{CaptureError::deviceWasDisconnected,
                                fmt::format("display {} was disconnected", displayID_), true});
    };
    auto opened = ScreenGrabber::open(displayID_, cropRect);
    if (!opened && opened.error() == GrabFailure::displayGone) return gone();
    if (!opened) return;
    const std::unique_ptr<ScreenGrabber> grabber = std::move(*opened);
    const CMTime duration =
        minFrameDuration.isValid() && minFrameDuration.value > 0 ? minFrameDuration : CMTime{1, 60};
    const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(duration.seconds()));
    const auto start = std::chrono::steady_clock::now();
    std::shared_ptr<const VideoFrame> last;
    const bool cursor = capturesCursor, clicks = capturesMouseClicks;
    const std::uint32_t record_width = even(grabber->area().width * scaleFactor);
    const std::uint32_t record_height = even(grabber->area().height * scaleFactor);
    for (std::int64_t tick = 0; !stopping_; ++tick) {
        // Sleeping until a point counted from the start, not for one period, keeps the time spent
        // grabbing from adding up as drift.
        std::this_thread::sleep_until(start + tick * period);
        if (stopping_) break;
        const auto now = std::chrono::steady_clock::now();
        // Late means that the tick's whole slot has passed. At 60 frames per second tick 3 covers
        // 50 to 66.7 ms: waking at 70 ms repeats the last image for it, and tick 4, which lasts
        // until 83.3 ms, grabs again.
        const bool late = last && now >= start + (tick + 1) * period;
        if (!late) {
            auto frame = grabber->grab(cursor, clicks);
            if (!frame && frame.error() == GrabFailure::displayGone) return gone();
            if (frame) {
                frame->recordWidth = record_width;
                frame->recordHeight = record_height;
                last = std::make_shared<const VideoFrame>(std::move(*frame));
            }
        }
        // Until a first image exists there is nothing to repeat, so the tick passes without a
        // buffer, and the first buffer's time may be later than zero.
        if (!last) continue;
        SampleBuffer buffer;
        buffer.formatDescription = MediaType::video;
        // The time comes from the tick's number, not the clock, so it stays exact: tick 90 at 1/60
        // is 90/60, or 1.5 s.
        buffer.presentationTime = CMTime{tick * duration.value, duration.timescale};
        buffer.duration = duration;
        buffer.video = last;
        sink(std::move(buffer));
    }
}

}  // namespace av_capture
