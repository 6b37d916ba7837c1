/*
 * Waits for the server's answer to a checked request or an extension query, and settles the
 * connection whenever that answer is an error or does not come.
 */
#include "window_server/xcb_reply.hpp"

namespace window_server {

bool xcb_done(Connection& connection, xcb_void_cookie_t cookie) {
    xcb_generic_error_t* error = xcb_request_check(connection.xcb(), cookie);
    const bool done = error == nullptr && xcb_connection_has_error(connection.xcb()) == 0;
    // The error is the caller's to free; on success it is null.
    std::free(error);
    if (!done) connection.settle();
    return done;
}

const xcb_query_extension_reply_t* xcb_extension(Connection& connection, xcb_extension_t& id) {
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection.xcb(), &id);
    // No reply at all: the server refused or is gone.
    if (!extension) connection.settle();
    return extension && extension->present ? extension : nullptr;
}

}  // namespace window_server
