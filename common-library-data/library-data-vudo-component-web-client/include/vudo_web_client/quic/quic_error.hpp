#pragma once
// An error of the QUIC library, its TLS stack or its HTTP/3 layer: the library's code and a text
// that says what failed.

#include <string>

namespace vudo_web_client {

struct QuicError {
    int m_code = 0;
    std::string m_text;

    // "QuicError { code: -230, text: \"...\" }", or one field per line.
    std::string debug_text(bool pretty) const;
};

}  // namespace vudo_web_client
