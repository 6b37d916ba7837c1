#pragma once
// The core of an HttpDNS object: its HTTP client, made once, and its cache of the HTTP DNS
// service's answers, shared by the object's queries in flight (a lock held only around each
// look-up and insert). A query blocks its thread (the add-on runtime's pool for blocking work).

#include <cstdint>
#include <expected>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "node_http_client/http_get.hpp"

namespace name_lookup_addon {

// One answer of the service, as cached.
struct QueryItem {
    std::string domain;
    // The answer's text as received.
    std::string ip_text;
    // The chosen address; empty when none could be chosen.
    std::string ip;
    // Wall-clock seconds since the Unix epoch when the answer was handled (0 before the epoch).
    std::uint64_t updated_at = 0;
};

struct QueryResult {
    std::string url;
    std::string ip_text;
    std::string ip;
    std::string domain;
};

class HttpDNSCore {
  public:
    static constexpr std::uint64_t kDefaultTimeoutSeconds = 5;
    static constexpr std::uint64_t kDefaultTtlSeconds = 180;

    // A core whose requests take at most `timeout` seconds each, whole, and whose answers are
    // served for `ttl` seconds; why its client cannot be made (its authorities unreadable).
    static std::expected<std::shared_ptr<HttpDNSCore>, std::string> init(
        std::optional<std::uint64_t> timeout, std::optional<std::uint64_t> ttl);

    // The URL pointed at the host's address: from a fresh cache entry, else from the service
    // (then cached). Failures leave the URL unchanged and the answer's fields empty; a URL
    // without a host gives four empty strings.
    QueryResult query(const std::string& url);
    // Asks the service and caches an answer that passed its checks, also one without an
    // address; "query failed" when the clock reads before the epoch.
    std::expected<QueryItem, std::string> query_and_update_cache(const std::string& domain);
    // One request to the service and the choice of an address from its answer.
    std::expected<QueryItem, std::string> query_remote(const std::string& domain);

  private:
    HttpDNSCore(node_http_client::HttpClient client, std::uint64_t ttl);

    node_http_client::HttpClient client_;
    std::uint64_t ttl_;
    std::mutex cache_lock_;
    std::unordered_map<std::string, QueryItem> cache_;
};

}  // namespace name_lookup_addon
