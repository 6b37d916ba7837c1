/*
 * Renders a QUIC error's code and text through the shared debug formatter, compact or pretty as
 * asked.
 */
#include "vudo_web_client/quic/quic_error.hpp"

#include "vizuzaror_base/values/debug_format.hpp"

namespace vudo_web_client {

std::string QuicError::debug_text(bool pretty) const {
    return vizuzaror_base::DebugStruct("QuicError", pretty)
        .field("code", m_code)
        .field("text", m_text)
        .finish();
}

}  // namespace vudo_web_client
