#pragma once
// Requests of the extensions (RandR, MIT-SHM) go through XCB on a connection's display, never
// through Xlib's extension libraries: libXrandr and libXext set up each display's records with
// a QueryExtension whose reply Xlib leaves unwritten when the server is lost during it (so they
// go on with stack garbage), and libXext's Generic Event set-up frees its display record and
// keeps using it when its version reply fails. A server lost at the first RandR or MIT-SHM call
// of a connection would corrupt memory; XCB answers a lost server with no reply, nothing more.

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

#include "window_server/connection.hpp"

namespace window_server {

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <class Reply>
using XcbReply = std::unique_ptr<Reply, FreeReply>;

// The reply to `cookie`; none when the server refused the request or is gone. An XCB failure
// does not pass through Xlib's handlers, so then the connection settles to learn whether the
// server is lost (and is marked so).
template <class Reply, class Cookie>
XcbReply<Reply> xcb_answer(Connection& connection,
                           Reply* (*reply_of)(xcb_connection_t*, Cookie, xcb_generic_error_t**),
                           Cookie cookie) {
    xcb_generic_error_t* error = nullptr;
    XcbReply<Reply> reply(reply_of(connection.xcb(), cookie, &error));
    std::free(error);
    if (!reply) connection.settle();
    return reply;
}

// Whether a request without a reply (sent checked) was carried out.
bool xcb_done(Connection& connection, xcb_void_cookie_t cookie);

// The server's extension of that id; none when it has none or is gone.
const xcb_query_extension_reply_t* xcb_extension(Connection& connection, xcb_extension_t& id);

}  // namespace window_server
