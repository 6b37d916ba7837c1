#include "response_parser.hpp"

#include <boost/url/grammar/ci_string.hpp>

namespace gnutls_http {

namespace {

// A head larger than this is refused (curl's limit is near it).
constexpr std::uint32_t kHeadLimitBytes = 100 * 1024;

}  // namespace

ResponseParser::ResponseParser(bool head_request) {
    header_limit(kHeadLimitBytes);
    body_limit(boost::none);
    skip(head_request);
}

std::string_view ResponseParser::field(std::string_view name) const {
    for (const auto& [field, value] : fields_)
        if (boost::urls::grammar::ci_is_equal(field, name)) return value;
    return {};
}

void ResponseParser::on_response_impl(int code, string_view, int, error_code&) { status_ = code; }

void ResponseParser::on_field_impl(boost::beast::http::field, string_view name, string_view value,
                                   error_code&) {
    fields_.emplace_back(std::string(name), std::string(value));
}

std::size_t ResponseParser::on_body_impl(string_view body, error_code&) {
    if (sink_ && !body.empty()) sink_(std::string_view(body.data(), body.size()));
    return body.size();
}

std::size_t ResponseParser::on_chunk_body_impl(std::uint64_t, string_view body, error_code&) {
    if (sink_ && !body.empty()) sink_(std::string_view(body.data(), body.size()));
    return body.size();
}

}  // namespace gnutls_http
