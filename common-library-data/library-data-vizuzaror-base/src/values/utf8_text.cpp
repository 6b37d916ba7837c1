#include "vizuzaror_base/values/utf8_text.hpp"

#include "utf8_decode.hpp"
#include "vizuzaror_base/values/debug_format.hpp"

namespace vizuzaror_base {

namespace {

// The length of the invalid sequence at `at`: the longest start of it that could still have
// become a valid sequence, at least one byte; none when the bytes end inside a valid start.
std::optional<std::size_t> invalid_length(std::string_view bytes, std::size_t at) {
    char32_t cp = 0;
    bool truncated = false;
    detail::utf8_decode(bytes, at, cp, &truncated);
    if (truncated) return std::nullopt;
    std::size_t len = 1;
    for (std::size_t k = 2; k <= 3 && at + k <= bytes.size(); ++k) {
        detail::utf8_decode(bytes.substr(0, at + k), at, cp, &truncated);
        if (!truncated) break;
        len = k;
    }
    return len;
}

}  // namespace

std::optional<Utf8Error> Utf8Error::check(std::string_view bytes) {
    for (std::size_t at = 0; at < bytes.size();) {
        char32_t cp = 0;
        const std::size_t len = detail::utf8_decode(bytes, at, cp);
        if (len == 0) return Utf8Error{at, invalid_length(bytes, at)};
        at += len;
    }
    return std::nullopt;
}

std::string Utf8Error::debug_text(bool pretty) const {
    return DebugStruct("Utf8Error", pretty)
        .field("valid_up_to", valid_up_to)
        .field("error_len", error_len)
        .finish();
}

std::string utf8_lossy(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    // Valid text is copied a run at a time, ASCII without decoding.
    std::size_t run = 0;
    for (std::size_t at = 0; at < bytes.size();) {
        if (static_cast<unsigned char>(bytes[at]) < 0x80) {
            ++at;
            continue;
        }
        char32_t cp = 0;
        if (const std::size_t len = detail::utf8_decode(bytes, at, cp)) {
            at += len;
            continue;
        }
        out.append(bytes, run, at - run);
        out += "\xEF\xBF\xBD";
        at += invalid_length(bytes, at).value_or(bytes.size() - at);
        run = at;
    }
    out.append(bytes, run, bytes.size() - run);
    return out;
}

}  // namespace vizuzaror_base
