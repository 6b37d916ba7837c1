/*
 * Runs a piece of work that ends either when its runner finishes or when a drop message arrives,
 * and sends such a message from a ticket's destructor. Polling asks the runner before the channel,
 * and both are released once either has decided the outcome.
 */
#include "vizuzaror_future_running/task_optimized_ticket.hpp"

#include "vizuzaror_base/errors/option_result.hpp"
#include "vizuzaror_base/logging/base_log_builder.hpp"
#include "vizuzaror_base/values/debug_format.hpp"

namespace vizuzaror_future_running {

using vizuzaror_base::CrateError;
using vizuzaror_base::CrateResult;

namespace detail {

CrateError runner_send_error() { return VIZ_ERR("spawn and wait send error"); }

CrateError response_receive_error() {
    const std::string receive_error =
        vizuzaror_base::DebugTuple("RecvError", true).field(std::monostate{}).finish();
    return VIZ_ERR("future response receive error: " + receive_error);
}

}  // namespace detail

vizuzaror_base::Poll<CrateResult<void>> TicketedWork::poll(vizuzaror_base::Context& cx) {
    // The runner is asked first, so a finished result wins over a drop message that arrived by the
    // same poll.
    auto ran = runner_.poll(cx);
    if (ran.is_ready()) {
        drop_.reset();
        runner_.reset();
        return ran.take();
    }
    auto message = drop_->recv().poll(cx);
    if (message.is_pending()) return vizuzaror_base::kPending;
    runner_.reset();
    drop_.reset();
    // A received message counts as success; an empty one becomes an error naming the work's type.
    if (message.value()) return CrateResult<void>();
    return CrateResult<void>(
        std::unexpected(CrateError::from_str(VIZ_POS_MSG("drop receive error: " + type_name_))
                            .str_back(vizuzaror_base::option_empty_text("Option<()>"))));
}

TaskOptimizedTicket::~TaskOptimizedTicket() {
    if (m_drop_sender.is_closed()) return;
    if (m_drop_sender.send(std::monostate{})) return;
    // A destructor cannot return the error, so it goes to the console.
    const CrateError error =
        VIZ_ERR("future drop send error: SendError { .. }, type: " + m_type_name);
    vizuzaror_base::BaseLogBuilder::log_message_to_console(error.compact());
}

}  // namespace vizuzaror_future_running
