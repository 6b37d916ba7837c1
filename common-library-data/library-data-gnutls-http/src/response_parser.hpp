#pragma once
// One response read by Beast's HTTP/1.1 parser: the status and the fields in the order they
// came, and the body bytes (of any framing: length, chunks or the connection's end) handed to a
// function as they are parsed.

#include <boost/beast/http/basic_parser.hpp>
#include <cstdint>
#include <functional>
#include <string_view>

#include "gnutls_http/http_fetch.hpp"

namespace gnutls_http {

class ResponseParser final : public boost::beast::http::basic_parser<false> {
  public:
    // A response to HEAD has no body, whatever its fields say.
    explicit ResponseParser(bool head_request);

    long status() const { return status_; }
    const HeaderList& fields() const { return fields_; }
    // The first value of the field, its name compared without letter case; empty without one.
    std::string_view field(std::string_view name) const;
    // Where the body's bytes go; none: they are dropped.
    void body_to(std::function<void(std::string_view)> sink) { sink_ = std::move(sink); }

  private:
    using error_code = boost::beast::error_code;
    using string_view = boost::beast::string_view;
    void on_request_impl(boost::beast::http::verb, string_view, string_view, int,
                         error_code&) override {}
    void on_response_impl(int code, string_view, int, error_code&) override;
    void on_field_impl(boost::beast::http::field, string_view name, string_view value,
                       error_code&) override;
    void on_header_impl(error_code&) override {}
    void on_body_init_impl(const boost::optional<std::uint64_t>&, error_code&) override {}
    std::size_t on_body_impl(string_view body, error_code&) override;
    void on_chunk_header_impl(std::uint64_t, string_view, error_code&) override {}
    std::size_t on_chunk_body_impl(std::uint64_t, string_view body, error_code&) override;
    void on_finish_impl(error_code&) override {}

    long status_ = 0;
    HeaderList fields_;
    std::function<void(std::string_view)> sink_;
};

}  // namespace gnutls_http
