#include "name_lookup_addon/http_dns_core.hpp"

#include <boost/asio/ip/address.hpp>
#include <boost/url/encode.hpp>
#include <boost/url/rfc/unreserved_chars.hpp>
#include <chrono>

#include "name_lookup_addon/lookup_settings.hpp"
#include "name_lookup_addon/ping_batch.hpp"
#include "name_lookup_addon/url_domain.hpp"

namespace name_lookup_addon {

namespace {

constexpr const char* kQueryFailed = "query failed";
constexpr const char* kQueryRemoteFailed = "query remote failed";

std::uint64_t wall_seconds() {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since).count();
    return seconds > 0 ? static_cast<std::uint64_t>(seconds) : 0;
}

std::vector<std::string> split_answer(const std::string& text) {
    std::vector<std::string> pieces;
    std::size_t at = 0;
    for (std::size_t end = text.find(';'); end != std::string::npos; end = text.find(';', at)) {
        pieces.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    pieces.push_back(text.substr(at));
    return pieces;
}

bool is_address(const std::string& text) {
    boost::system::error_code error;
    boost::asio::ip::make_address(text, error);
    return !error;
}

}  // namespace

std::expected<std::shared_ptr<HttpDNSCore>, std::string> HttpDNSCore::init(
    std::optional<std::uint64_t> timeout, std::optional<std::uint64_t> ttl) {
    // The time-out bounds the whole request, from connecting to the body's end (the client takes
    // 0 as no limit, so the shortest is one millisecond).
    const auto limit = std::max<std::chrono::milliseconds>(
        std::chrono::seconds(timeout.value_or(kDefaultTimeoutSeconds)),
        std::chrono::milliseconds(1));
    node_http_client::HttpGetRequest settings;
    settings.connect_time_limit = limit;
    settings.time_limit = limit;
    auto client = node_http_client::HttpClient::create(std::move(settings));
    if (!client) return std::unexpected(client.error());
    return std::shared_ptr<HttpDNSCore>(
        new HttpDNSCore(std::move(*client), ttl.value_or(kDefaultTtlSeconds)));
}

HttpDNSCore::HttpDNSCore(node_http_client::HttpClient client, std::uint64_t ttl)
    : client_(std::move(client)), ttl_(ttl) {}

QueryResult HttpDNSCore::query(const std::string& url) {
    QueryResult result;
    result.domain = get_url_domain(url);
    if (result.domain.empty()) return result;
    std::optional<QueryItem> fresh;
    {
        const std::lock_guard hold(cache_lock_);
        if (const auto entry = cache_.find(result.domain); entry != cache_.end()) {
            const std::uint64_t now = wall_seconds();
            const std::uint64_t age =
                now > entry->second.updated_at ? now - entry->second.updated_at : 0;
            if (age < ttl_) fresh = entry->second;
        }
    }
    if (!fresh) {
        if (auto item = query_and_update_cache(result.domain)) fresh = std::move(*item);
    }
    result.url = url;
    if (!fresh) return result;
    result.ip_text = fresh->ip_text;
    result.ip = fresh->ip;
    if (result.ip.empty()) return result;
    boost::system::error_code error;
    const auto address =
        boost::asio::ip::make_address(result.ip.substr(0, result.ip.find(';')), error);
    if (!error) result.url = rewrite_url_host(url, address);
    return result;
}

std::expected<QueryItem, std::string> HttpDNSCore::query_and_update_cache(
    const std::string& domain) {
    auto item = query_remote(domain);
    if (!item) return item;
    if (item->updated_at == 0) return std::unexpected(std::string(kQueryFailed));
    const std::lock_guard hold(cache_lock_);
    cache_.insert_or_assign(domain, *item);
    return item;
}

std::expected<QueryItem, std::string> HttpDNSCore::query_remote(const std::string& domain) {
    const std::string& endpoint = http_dns_endpoint();
    if (endpoint.empty()) return std::unexpected(std::string("no HTTP DNS endpoint is set"));
    const std::string request =
        endpoint + "/d?dn=" + boost::urls::encode(domain, boost::urls::unreserved_chars) +
        "&token=" + http_dns_token();
    auto response = client_.get(request);
    if (!response) return std::unexpected(std::move(response.error()));
    if (response->status < 200 || response->status > 299)
        return std::unexpected(std::string(kQueryRemoteFailed));
    std::string& text = response->body;
    if (text.empty() || text == "0") return std::unexpected(std::string(kQueryRemoteFailed));
    QueryItem item;
    item.domain = domain;
    if (text.find(';') != std::string::npos) {
        if (auto chosen = ping_batch(split_answer(text)); chosen && *chosen)
            item.ip = std::move(**chosen);
    } else if (is_address(text)) {
        // Only an address is put into a URL; any other text counts as an answer without one.
        item.ip = text;
    }
    item.ip_text = std::move(text);
    item.updated_at = wall_seconds();
    return item;
}

}  // namespace name_lookup_addon
