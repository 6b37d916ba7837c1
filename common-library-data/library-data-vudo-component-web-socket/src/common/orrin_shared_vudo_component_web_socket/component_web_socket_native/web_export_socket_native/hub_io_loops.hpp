#pragma once
// The hub's socket loops: a few threads, each running an event loop of its own, that carry the
// accepted connections, one loop per connection, given out in turn. A connection's reads, its
// task's polls and its writes then stay on one thread without hand-overs between threads, as in a
// single-threaded event loop, while the loops together use several cores; a packet routed to a
// connection of another loop reaches it as one post to that loop. The loops live as long as the
// process.

#include <boost/asio/io_context.hpp>

namespace vudo_web_socket {

// Starts the loops, each with the descriptors its event loop needs, unless they run already.
void start_hub_io_loops();

// The event loop of the next accepted connection; starts the loops first if need be.
boost::asio::io_context& next_hub_io_loop();

}  // namespace vudo_web_socket
