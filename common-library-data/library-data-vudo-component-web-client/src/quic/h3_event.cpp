/*
 * Builds header fields from text and renders events as text for debugging. Names and values are
 * held as raw bytes, copied from the caller's text and viewed as characters again when printed.
 * The event's kind decides which of its other members appear in the output.
 */
#include "vudo_web_client/quic/h3_event.hpp"

#include <fmt/format.h>

#include "vizuzaror_base/values/debug_format.hpp"

namespace vudo_web_client {

H3Header H3Header::from_text(std::string_view name, std::string_view value) {
    return H3Header{std::vector<std::uint8_t>(name.begin(), name.end()),
                    std::vector<std::uint8_t>(value.begin(), value.end())};
}

std::string H3Event::debug_text(bool pretty) const {
    switch (m_kind) {
        case Kind::headers: {
            std::vector<std::string> fields;
            // Each field becomes one string such as "accept: text/html"; the bytes are printed as
            // they are, without a check for valid text.
            for (const H3Header& header : m_headers)
                fields.push_back(fmt::format(
                    "{}: {}",
                    std::string_view(reinterpret_cast<const char*>(header.m_name.data()),
                                     header.m_name.size()),
                    std::string_view(reinterpret_cast<const char*>(header.m_value.data()),
                                     header.m_value.size())));
            return vizuzaror_base::DebugStruct("Headers", pretty)
                .field("list", fields)
                .field("more_frames", m_more_frames)
                .finish();
        }
        case Kind::data:
            return "Data";
        case Kind::finished:
            return "Finished";
        case Kind::reset:
            return fmt::format("Reset({})", m_code);
        case Kind::priority_update:
            return "PriorityUpdate";
        case Kind::goaway:
            return "GoAway";
    }
    // Reached only when m_kind holds a value outside the cases above.
    return "Unknown";
}

}  // namespace vudo_web_client
