#pragma once
// Drop tickets and the futures they tie together. A job (a future giving a value or a
// CrateError) is split into a runner half, which runs it and posts its result into a one-shot
// channel, and a response half, which waits for that result. The runner half runs inside a
// ticketed work that races it against the job's drop channel: the waiting side holds the drop
// ticket, and dropping the ticket sends the one message that calls the job off.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "vizuzaror_base/async/future_crossed.hpp"
#include "vizuzaror_base/async/oneshot.hpp"
#include "vizuzaror_base/async/unbounded_channel.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"
#include "vizuzaror_base/errors/source_path.hpp"

namespace vizuzaror_future_running {

using DropSender = vizuzaror_base::UnboundedSender<std::monostate>;
using DropReceiver = vizuzaror_base::UnboundedReceiver<std::monostate>;

namespace detail {

// The value type of a job's result CrateResult<T>.
template <class R>
struct JobValue;
template <class T>
struct JobValue<vizuzaror_base::CrateResult<T>> {
    using type = T;
};

// The short name of a job's value type as texts show it: "()" for no value.
template <class T>
std::string job_type_name() {
    return vizuzaror_base::TraitSourcePath<vizuzaror_base::ValueOf<T>>::struct_name();
}

vizuzaror_base::CrateError runner_send_error();
vizuzaror_base::CrateError response_receive_error();

// Runs the job and posts its result, error or not, unless the response half is gone.
template <class T, vizuzaror_base::Future F>
class RunnerHalf {
  public:
    RunnerHalf(F job, vizuzaror_base::OneshotSender<vizuzaror_base::CrateResult<T>> sender)
        : job_(std::in_place, std::move(job)), sender_(std::move(sender)) {}

    vizuzaror_base::Poll<vizuzaror_base::CrateResult<void>> poll(vizuzaror_base::Context& cx) {
        auto polled = job_->poll(cx);
        if (polled.is_pending()) return vizuzaror_base::kPending;
        job_.reset();
        if (sender_.is_closed()) return vizuzaror_base::CrateResult<void>();
        if (!sender_.send(polled.take()))
            return vizuzaror_base::CrateResult<void>(std::unexpected(runner_send_error()));
        return vizuzaror_base::CrateResult<void>();
    }

  private:
    std::optional<F> job_;
    vizuzaror_base::OneshotSender<vizuzaror_base::CrateResult<T>> sender_;
};

// Waits for the runner half's result.
template <class T>
class ResponseHalf {
  public:
    explicit ResponseHalf(vizuzaror_base::OneshotReceiver<vizuzaror_base::CrateResult<T>> receiver)
        : receiver_(std::move(receiver)) {}

    vizuzaror_base::Poll<vizuzaror_base::CrateResult<T>> poll(vizuzaror_base::Context& cx) {
        auto polled = receiver_.poll(cx);
        if (polled.is_pending()) return vizuzaror_base::kPending;
        auto received = polled.take();
        if (!received)
            return vizuzaror_base::CrateResult<T>(std::unexpected(response_receive_error()));
        return std::move(*received);
    }

  private:
    vizuzaror_base::OneshotReceiver<vizuzaror_base::CrateResult<T>> receiver_;
};

}  // namespace detail

// The ticketed work: polls the runner half first, then the drop channel. The runner's result
// wins a tie; a drop message abandons the job at its suspension point; a drop channel that ends
// without a message is an error.
class TicketedWork {
  public:
    TicketedWork(vizuzaror_base::BoxFuture<vizuzaror_base::CrateResult<void>> runner,
                 DropReceiver drop, std::string type_name)
        : runner_(std::move(runner)), drop_(std::move(drop)), type_name_(std::move(type_name)) {}

    vizuzaror_base::Poll<vizuzaror_base::CrateResult<void>> poll(vizuzaror_base::Context& cx);

  private:
    vizuzaror_base::BoxFuture<vizuzaror_base::CrateResult<void>> runner_;
    std::optional<DropReceiver> drop_;
    std::string type_name_;
};

class TaskOptimizedTicket {
  public:
    // The ticket of a job whose value type is T, with one owner.
    template <class T>
    static std::shared_ptr<TaskOptimizedTicket> from_drop_sender(DropSender sender) {
        return std::shared_ptr<TaskOptimizedTicket>(
            new TaskOptimizedTicket(detail::job_type_name<T>(), std::move(sender)));
    }
    TaskOptimizedTicket(const TaskOptimizedTicket&) = delete;
    TaskOptimizedTicket& operator=(const TaskOptimizedTicket&) = delete;
    // Sends the message that calls the job off, unless the job's work is already over.
    ~TaskOptimizedTicket();

    // Splits the job (a future giving CrateResult<T>) into its runner half and its response
    // half; neither has run yet.
    template <vizuzaror_base::Future F,
              class T = typename detail::JobValue<vizuzaror_base::FutureOutput<F>>::type>
    static std::pair<vizuzaror_base::BoxFuture<vizuzaror_base::CrateResult<void>>,
                     vizuzaror_base::BoxFuture<vizuzaror_base::CrateResult<T>>>
    split_response_future(F job) {
        auto [sender, receiver] = vizuzaror_base::oneshot_channel<vizuzaror_base::CrateResult<T>>();
        return {
            vizuzaror_base::box_future(detail::RunnerHalf<T, F>(std::move(job), std::move(sender))),
            vizuzaror_base::box_future(detail::ResponseHalf<T>(std::move(receiver)))};
    }

    // The ticketed work of a job whose value type is T.
    template <class T>
    static TicketedWork insert_ticket_future(
        vizuzaror_base::BoxFuture<vizuzaror_base::CrateResult<void>> runner, DropReceiver drop) {
        return TicketedWork(std::move(runner), std::move(drop), detail::job_type_name<T>());
    }

    // The short name of the job's value type.
    const std::string m_type_name;

  private:
    TaskOptimizedTicket(std::string type_name, DropSender sender)
        : m_type_name(std::move(type_name)), m_drop_sender(std::move(sender)) {}

    DropSender m_drop_sender;
};

}  // namespace vizuzaror_future_running
