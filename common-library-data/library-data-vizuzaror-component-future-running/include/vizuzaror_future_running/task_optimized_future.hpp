#pragma once
// The waiting side of a spawned job: the response half and the job's drop ticket. Dropping it
// is how a caller stops waiting, which calls the job off.

#include <memory>

#include "vizuzaror_base/async/future_crossed.hpp"
#include "vizuzaror_future_running/task_optimized_ticket.hpp"

namespace vizuzaror_future_running {

template <class T>
struct TaskOptimizedFuture {
    vizuzaror_base::BoxFuture<vizuzaror_base::CrateResult<T>> m_future;
    std::shared_ptr<TaskOptimizedTicket> m_ticket;

    vizuzaror_base::Poll<vizuzaror_base::CrateResult<T>> poll(vizuzaror_base::Context& cx) {
        return m_future.poll(cx);
    }
};

}  // namespace vizuzaror_future_running
