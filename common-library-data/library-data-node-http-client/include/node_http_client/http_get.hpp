#pragma once
// The HTTP client of the add-ons that Node loads: one GET of an http or https URL through the
// GnuTLS HTTP/1.1 client (gnutls_http: no OpenSSL beside the one Node exports), the whole body
// kept up to a limit. Other protocols are refused, also in redirects. The fetch runs on the
// add-on runtime's workers; the blocking forms wait for it on the calling thread (never one of
// those workers), the other form waits on a thread of the runtime's pool for blocking work.

#include <chrono>
#include <cstddef>
#include <expected>
#include <functional>
#include <memory>
#include <string>

namespace node_http_client {

struct HttpGetRequest {
    std::string url;
    // Until the connection (and its TLS handshake) stands, and for the whole transfer.
    std::chrono::milliseconds connect_time_limit{3000};
    std::chrono::milliseconds time_limit{5000};
    // A longer body fails the transfer.
    std::size_t body_limit = 1 << 20;
    // Redirects followed (to http or https only), at most this many.
    long redirect_limit = 5;
    // Certificate authorities trusted for https besides the system's, in a PEM file; empty:
    // those of `extra_authorities_file()`.
    std::string authorities_file;
};

struct HttpResponse {
    // The last response's status code and body (any status: the caller judges it).
    long status = 0;
    std::string body;
};

// A transfer that fails gives the kind of failure (in curl's words) and its detail, as in
// "Couldn't connect to server: Failed to connect to 127.0.0.1 port 9: Connection refused".
using HttpGetOutcome = std::expected<HttpResponse, std::string>;

// The GET, blocking the calling thread until it ends or its time limit.
HttpGetOutcome http_get(const HttpGetRequest& request);

// The PEM file named by VIRAV_EXTRA_CA_FILE (read once per process), trusted by every https
// transfer besides the system's authorities; empty when unset.
const std::string& extra_authorities_file();

// A client made once and used for many GETs, from any threads at once: its transfers share the
// connections they keep, so later requests to a server reuse the connection of earlier ones.
// Each GET takes the settings of the request it was made with.
class HttpClient {
  public:
    // The client, or why its certificate authorities could not be loaded.
    static std::expected<HttpClient, std::string> create(HttpGetRequest settings);

    // One GET of the URL, blocking the calling thread.
    HttpGetOutcome get(std::string url) const;

  private:
    struct Shared;
    HttpClient(HttpGetRequest settings, std::shared_ptr<Shared> shared);
    HttpGetRequest settings_;
    std::shared_ptr<Shared> shared_;
};

// The GET on a thread of the add-on runtime's blocking pool, `done` called there with its
// outcome; false (and `done` never called) when no thread could take it.
bool http_get_async(HttpGetRequest request, std::move_only_function<void(HttpGetOutcome)> done);

}  // namespace node_http_client
