#include "debug_text.hpp"

#include <fmt/format.h>

#include "utf8_decode.hpp"

namespace vizuzaror_base::detail {

std::string debug_quoted(std::string_view bytes) {
    std::string out = "\"";
    for (std::size_t at = 0; at < bytes.size();) {
        char32_t cp = 0;
        const std::size_t len = utf8_decode(bytes, at, cp);
        if (len == 0) {
            out += fmt::format("\\x{:02X}", static_cast<unsigned char>(bytes[at]));
            ++at;
            continue;
        }
        switch (cp) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\0':
                out += "\\0";
                break;
            default:
                if (cp < 0x20 || cp == 0x7F) {
                    out += fmt::format("\\u{{{:x}}}", static_cast<unsigned>(cp));
                } else {
                    out.append(bytes, at, len);
                }
        }
        at += len;
    }
    return out + "\"";
}

std::string utf8_lossy(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size();) {
        char32_t cp = 0;
        bool truncated = false;
        const std::size_t len = utf8_decode(bytes, at, cp, &truncated);
        if (len == 0) {
            out += "\xEF\xBF\xBD";
            // A sequence cut short by the end of the text is one replaced piece.
            at = truncated ? bytes.size() : at + 1;
            continue;
        }
        out.append(bytes, at, len);
        at += len;
    }
    return out;
}

bool is_valid_utf8(std::string_view bytes) {
    for (std::size_t at = 0; at < bytes.size();) {
        char32_t cp = 0;
        const std::size_t len = utf8_decode(bytes, at, cp);
        if (len == 0) return false;
        at += len;
    }
    return true;
}

}  // namespace vizuzaror_base::detail
