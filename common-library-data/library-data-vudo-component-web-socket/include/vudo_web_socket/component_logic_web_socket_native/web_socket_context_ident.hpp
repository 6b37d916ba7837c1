#pragma once
// The context identifier of a hub request: "context-", the process identifier, "-", a time stamp
// with a random tag, and "-" and the destination's suffix when it holds more than white space.
// The answering side copies it into its reply; the requester finds its waiter by it, byte for
// byte. The microsecond clock, the tag and the tag's use count keep it unique in the process.

#include <cstdint>
#include <string>
#include <string_view>

namespace vudo_web_socket {

struct WebSocketContextIdent {
    // The suffix of a server query.
    static constexpr std::string_view kServerSuffix = "to-server";

    static std::string context_ident(std::string_view suffix);
    // "with-type-" and the client type's name in file-name form: each capital letter becomes "-"
    // and the letter in lower case ("with-type--web-client-video-render-webpage" for type 1).
    static std::string client_type_suffix(std::int32_t client_type);
};

}  // namespace vudo_web_socket
