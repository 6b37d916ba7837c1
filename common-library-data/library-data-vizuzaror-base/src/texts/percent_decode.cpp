#include "percent_decode.hpp"

#include <boost/url/decode_view.hpp>
#include <boost/url/grammar/hexdig_chars.hpp>
#include <boost/url/pct_string_view.hpp>

namespace vizuzaror_base::detail {

namespace {

bool is_escape_at(std::string_view text, std::size_t at) {
    using boost::urls::grammar::hexdig_value;
    return at + 2 < text.size() && hexdig_value(text[at + 1]) >= 0 &&
           hexdig_value(text[at + 2]) >= 0;
}

// A run in which every "%" starts a valid escape, decoded by Boost.URL.
void append_decoded(std::string& out, std::string_view run) {
    if (run.empty()) return;
    const auto encoded = boost::urls::make_pct_string_view(run);
    for (char c : boost::urls::decode_view(*encoded)) out += c;
}

}  // namespace

std::string percent_decode_lenient(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t run_start = 0;
    for (std::size_t at = 0; at < text.size();) {
        if (text[at] != '%') {
            ++at;
        } else if (is_escape_at(text, at)) {
            at += 3;
        } else {
            append_decoded(out, text.substr(run_start, at - run_start));
            out += '%';
            run_start = ++at;
        }
    }
    append_decoded(out, text.substr(run_start));
    return out;
}

}  // namespace vizuzaror_base::detail
