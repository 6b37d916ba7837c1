#include "node_url_host/url_host.hpp"

#include <algorithm>
#include <array>

#include "hex_digit.hpp"
#include "host_parser.hpp"

namespace node_url_host {

namespace {

// The schemes whose URLs always have a host, the standard's special schemes; file is special in
// its own way.
constexpr std::array<std::string_view, 6> kSpecialSchemes = {"ftp",   "file", "http",
                                                             "https", "ws",   "wss"};

bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

std::string prepared(std::string_view url) {
    const auto is_c0_or_space = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
    while (!url.empty() && is_c0_or_space(url.front())) url.remove_prefix(1);
    while (!url.empty() && is_c0_or_space(url.back())) url.remove_suffix(1);
    std::string text;
    std::copy_if(url.begin(), url.end(), std::back_inserter(text),
                 [](char c) { return c != '\t' && c != '\n' && c != '\r'; });
    return text;
}

// The port's digits, whatever their number of leading zeros, up to 65535.
bool is_valid_port(std::string_view digits) {
    unsigned value = 0;
    for (const char c : digits) {
        if (!is_digit(c)) return false;
        value = value * 10 + static_cast<unsigned>(c - '0');
        if (value > 65535) return false;
    }
    return true;
}

class HostReader {
  public:
    explicit HostReader(UrlHost& url) : url_(url), text_(url.text) {}

    // The authority from `at` on: user information up to its last "@", the host, an optional
    // port.
    bool authority(std::size_t at, bool special) {
        const std::size_t end = authority_end(at, special);
        std::size_t host_begin = at;
        if (const std::size_t sign = text_.substr(at, end - at).rfind('@');
            sign != std::string_view::npos) {
            host_begin = at + sign + 1;
            if (host_begin == end) return false;
        }
        // A colon outside brackets ends the host and starts the port.
        std::size_t host_end = host_begin;
        for (bool in_brackets = false; host_end < end; ++host_end) {
            const char c = text_[host_end];
            if (c == ':' && !in_brackets) break;
            if (c == '[') in_brackets = true;
            if (c == ']') in_brackets = false;
        }
        if (host_end < end) {
            if (host_end == host_begin) return false;
            if (!is_valid_port(text_.substr(host_end + 1, end - host_end - 1))) return false;
        }
        if (special && host_end == host_begin) return false;
        return host(host_begin, host_end, special);
    }

    // The file scheme's host after its two slashes: none for a drive letter ("file://C:/x"),
    // "localhost" is none too.
    bool file_host(std::size_t at) {
        const std::size_t end = authority_end(at, true);
        const std::string_view written = text_.substr(at, end - at);
        const bool drive =
            written.size() == 2 && is_alpha(written[0]) && (written[1] == ':' || written[1] == '|');
        if (drive || written.empty()) return empty_host(at);
        if (!host(at, end, true)) return false;
        if (url_.host == "localhost") url_.host.clear();
        return true;
    }

    bool empty_host(std::size_t at) {
        url_.host_begin = url_.host_end = at;
        return true;
    }

  private:
    std::size_t authority_end(std::size_t at, bool special) const {
        const std::size_t end = text_.find_first_of(special ? "/?#\\" : "/?#", at);
        return end == std::string_view::npos ? text_.size() : end;
    }

    bool host(std::size_t begin, std::size_t end, bool special) {
        auto parsed = parse_host(text_.substr(begin, end - begin), special);
        if (!parsed) return false;
        url_.host = std::move(*parsed);
        url_.host_begin = begin;
        url_.host_end = end;
        return true;
    }

    UrlHost& url_;
    std::string_view text_;
};

}  // namespace

std::optional<UrlHost> parse_url_host(std::string_view url) {
    UrlHost parsed;
    parsed.text = prepared(url);
    const std::string_view text = parsed.text;
    if (text.empty() || !is_alpha(text.front())) return std::nullopt;
    std::size_t at = 1;
    while (at < text.size() && (is_alpha(text[at]) || is_digit(text[at]) || text[at] == '+' ||
                                text[at] == '-' || text[at] == '.'))
        ++at;
    if (at == text.size() || text[at] != ':') return std::nullopt;
    std::transform(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at),
                   std::back_inserter(parsed.scheme), [](char c) {
                       return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
                   });
    ++at;
    const bool special = std::find(kSpecialSchemes.begin(), kSpecialSchemes.end(), parsed.scheme) !=
                         kSpecialSchemes.end();
    const auto is_slash = [&](std::size_t where) {
        return where < text.size() && (text[where] == '/' || (special && text[where] == '\\'));
    };
    HostReader reader(parsed);
    bool read = false;
    if (parsed.scheme == "file") {
        // Without two slashes a file URL has an empty host.
        read = is_slash(at) && is_slash(at + 1) ? reader.file_host(at + 2) : reader.empty_host(at);
    } else if (special) {
        // Any number of slashes of either kind may stand before the authority, none too.
        while (is_slash(at)) ++at;
        read = reader.authority(at, true);
    } else if (is_slash(at) && is_slash(at + 1)) {
        read = reader.authority(at + 2, false);
    }
    if (!read) return std::nullopt;
    return parsed;
}

}  // namespace node_url_host
