#pragma once
// A task whose polls all run on one strand (of a hub socket loop). It is its own wake target, like
// a spawned task, but its polls go to the strand instead of the pool: a wake from inside the strand
// (an I/O completion of the connection that owns it) polls at once, in place; a wake from a task's
// poll on a worker of the runtime polls on that thread once the waking poll is done (in place if
// the strand is free then); a wake from anywhere else queues one poll on the strand. A wake never
// polls inside the waking code. A wake during a poll makes the poll run again before the strand
// goes on.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

#include "vizuzaror_base/async/future_crossed.hpp"
#include "vizuzaror_base/async/oneshot.hpp"
#include "vizuzaror_base/async/waker.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"
#include "vizuzaror_future_running/runtime.hpp"
#include "web_socket_stream_impl.hpp"

namespace vudo_web_socket {

class StrandTaskCell final : public vizuzaror_base::WakeTarget,
                             public std::enable_shared_from_this<StrandTaskCell> {
  public:
    using Output = vizuzaror_base::CrateResult<void>;

    StrandTaskCell(vizuzaror_future_running::Runtime& runtime, WebSocketStream::Impl::Strand strand,
                   vizuzaror_base::BoxFuture<Output> future,
                   vizuzaror_base::OneshotSender<Output> done);

    void wake() noexcept override;
    // Drops the task on the strand, unless it has finished.
    void cancel();

  private:
    // Polls on the strand until the task is pending without a wake, or finished.
    void run();

    vizuzaror_future_running::Runtime& runtime_;
    WebSocketStream::Impl::Strand strand_;
    std::optional<vizuzaror_base::BoxFuture<Output>> future_;
    std::optional<vizuzaror_base::OneshotSender<Output>> done_;
    std::atomic<std::uint8_t> state_{0};
};

}  // namespace vudo_web_socket
