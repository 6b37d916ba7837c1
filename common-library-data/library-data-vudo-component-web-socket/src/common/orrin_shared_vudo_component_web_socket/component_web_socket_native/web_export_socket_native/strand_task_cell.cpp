#include "strand_task_cell.hpp"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <exception>
#include <string>
#include <utility>

namespace vudo_web_socket {

namespace {

enum State : std::uint8_t {
    kIdle,       // waiting for a wake
    kScheduled,  // a poll is on its way to the strand
    kRunning,    // being polled
    kNotified,   // being polled, and woken meanwhile: poll again
    kDone,
};

// Polls in place one after another before the strand serves its other handlers.
constexpr int kPollsInPlace = 16;

}  // namespace

StrandTaskCell::StrandTaskCell(vizuzaror_future_running::Runtime& runtime,
                               WebSocketStream::Impl::Strand strand,
                               vizuzaror_base::BoxFuture<Output> future,
                               vizuzaror_base::OneshotSender<Output> done)
    : runtime_(runtime),
      strand_(std::move(strand)),
      future_(std::move(future)),
      done_(std::move(done)) {}

void StrandTaskCell::wake() noexcept {
    std::uint8_t state = state_.load(std::memory_order_acquire);
    for (;;) {
        if (state == kIdle) {
            if (state_.compare_exchange_weak(state, kScheduled, std::memory_order_acq_rel)) {
                if (strand_.running_in_this_thread()) {
                    run();
                } else if (runtime_.polling_on_this_thread()) {
                    // After the waking poll, on its thread: in place if the strand is free then.
                    runtime_.run_after_current_poll([self = shared_from_this()] {
                        boost::asio::dispatch(self->strand_, [self] { self->run(); });
                    });
                } else {
                    boost::asio::post(strand_, [self = shared_from_this()] { self->run(); });
                    if (&strand_.get_inner_executor().context() == &runtime_.io_context())
                        runtime_.work_posted();
                }
                return;
            }
        } else if (state == kRunning) {
            if (state_.compare_exchange_weak(state, kNotified, std::memory_order_acq_rel)) return;
        } else {
            return;
        }
    }
}

void StrandTaskCell::cancel() {
    boost::asio::post(strand_, [self = shared_from_this()] {
        if (self->state_.exchange(kDone, std::memory_order_acq_rel) == kDone) return;
        self->future_.reset();
        self->done_.reset();
    });
}

void StrandTaskCell::run() {
    runtime_.run_scheduled_poll([this] {
        const vizuzaror_base::Waker waker(shared_from_this());
        vizuzaror_base::Context cx(waker);
        for (int polls = 0; polls < kPollsInPlace; ++polls) {
            std::uint8_t scheduled = state_.load(std::memory_order_acquire);
            if (scheduled == kDone) return;
            state_.store(kRunning, std::memory_order_release);
            std::optional<Output> output;
            try {
                auto polled = future_->poll(cx);
                if (polled.is_ready()) output = polled.take();
            } catch (const std::exception& e) {
                output = std::unexpected(VIZ_ERR(std::string("strand task failed: ") + e.what()));
            } catch (...) {
                output = std::unexpected(VIZ_ERR("strand task failed"));
            }
            if (output) {
                state_.store(kDone, std::memory_order_release);
                future_.reset();
                auto done = std::move(done_);
                done_.reset();
                (void)done->send(std::move(*output));
                return;
            }
            std::uint8_t running = kRunning;
            if (state_.compare_exchange_strong(running, kIdle, std::memory_order_acq_rel)) return;
            if (running == kDone) return;
        }
        // Still woken: queue the next poll behind the strand's other work.
        state_.store(kScheduled, std::memory_order_release);
        boost::asio::post(strand_, [self = shared_from_this()] { self->run(); });
    });
}

}  // namespace vudo_web_socket
