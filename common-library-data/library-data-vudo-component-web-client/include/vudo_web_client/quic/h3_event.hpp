#pragma once
// What the HTTP/3 layer reports of a request stream: a header block, body bytes to read, the end
// of the body, a reset by the peer; and of the connection: a priority update or a GOAWAY.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vudo_web_client {

// One header field as received: name and value bytes, undecoded.
struct H3Header {
    std::vector<std::uint8_t> m_name;
    std::vector<std::uint8_t> m_value;

    static H3Header from_text(std::string_view name, std::string_view value);
};
using H3HeaderList = std::vector<H3Header>;

struct H3Event {
    enum class Kind { headers, data, finished, reset, priority_update, goaway };

    Kind m_kind = Kind::data;
    H3HeaderList m_headers;      // headers
    bool m_more_frames = false;  // headers: the stream goes on after them
    std::uint64_t m_code = 0;    // reset: the peer's error code; goaway: the id

    // "Headers { list: [...], more_frames: true }", "Data", "Finished", "Reset(256)",
    // "PriorityUpdate", "GoAway".
    std::string debug_text(bool pretty) const;
};

}  // namespace vudo_web_client
