#include "name_lookup_addon/url_domain.hpp"

#include <idn2.h>

#include <algorithm>
#include <boost/url/parse.hpp>
#include <boost/url/url.hpp>
#include <cstdlib>
#include <memory>

namespace name_lookup_addon {

namespace {

struct FreeIdn2 {
    void operator()(char* text) const { idn2_free(text); }
};

// A registered name in its ASCII form: plain ASCII lowered, anything else through UTS #46; ""
// when libidn2 refuses it.
std::string ascii_name(const std::string& name) {
    const bool ascii = std::all_of(name.begin(), name.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii) {
        std::string lowered = name;
        std::transform(lowered.begin(), lowered.end(), lowered.begin(), [](char c) {
            return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        });
        return lowered;
    }
    char* converted = nullptr;
    if (idn2_to_ascii_8z(name.c_str(), &converted, IDN2_NONTRANSITIONAL) != IDN2_OK) return {};
    const std::unique_ptr<char, FreeIdn2> owned(converted);
    return converted;
}

// The URL standard takes characters beyond ASCII where RFC 3986 wants them percent-encoded, as
// that standard's serialiser writes them: the text is parsed so encoded.
std::string ascii_encoded(std::string_view url) {
    std::string encoded;
    for (const char c : url) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            encoded.push_back(c);
            continue;
        }
        constexpr std::string_view kHex = "0123456789ABCDEF";
        encoded += '%';
        encoded += kHex[byte >> 4];
        encoded += kHex[byte & 0xf];
    }
    return encoded;
}

}  // namespace

std::string get_url_domain(std::string_view url) {
    const std::string encoded = ascii_encoded(url);
    const auto parsed = boost::urls::parse_uri(encoded);
    if (!parsed || !parsed->has_authority()) return {};
    switch (parsed->host_type()) {
        case boost::urls::host_type::ipv4:
            return parsed->host_ipv4_address().to_string();
        case boost::urls::host_type::ipv6:
            return "[" +
                   boost::asio::ip::address_v6(parsed->host_ipv6_address().to_bytes()).to_string() +
                   "]";
        case boost::urls::host_type::name:
            return ascii_name(parsed->host());
        default:
            return {};
    }
}

std::string rewrite_url_host(std::string_view url, const boost::asio::ip::address& address) {
    const std::string encoded = ascii_encoded(url);
    const auto parsed = boost::urls::parse_uri(encoded);
    if (!parsed) return std::string(url);
    boost::urls::url rewritten(*parsed);
    rewritten.set_host_address(address.to_string());
    if (rewritten.scheme_id() == boost::urls::scheme::https) rewritten.set_scheme("http");
    return std::string(rewritten.buffer());
}

}  // namespace name_lookup_addon
