#pragma once
// One parent-side pipe end as an Asio descriptor of the runtime that started the child.

#include <boost/asio/posix/stream_descriptor.hpp>

#include "vizuzaror_future_running/runtime.hpp"

namespace vudo_async_process::detail {

struct PipeEnd {
    // Takes the descriptor over; it is closed with the end.
    PipeEnd(vizuzaror_future_running::Runtime& owner, int fd)
        : runtime(owner), descriptor(owner.io_context(), fd), fd_number(fd) {}

    vizuzaror_future_running::Runtime& runtime;
    boost::asio::posix::stream_descriptor descriptor;
    int fd_number;
};

}  // namespace vudo_async_process::detail
