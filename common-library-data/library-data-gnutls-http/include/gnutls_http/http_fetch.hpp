#pragma once
// An HTTP/1.1 client over TCP and GnuTLS, driven by an Asio io_context that its owner runs: GET
// or HEAD of an http or https URL, redirects followed to http and https only, the system's proxy
// variables, kept connections reused per origin. Peers are always verified, against the
// system's roots and an optional PEM file of further authorities. It links no OpenSSL, so code
// that Node loads (which exports its own OpenSSL) can use it.
//
// A fetch hands its final response to a receiver as it arrives: the head, the body piece by
// piece (a receiver that is full holds the fetch until it resumes it), then the end. Every call
// of a fetch's receiver comes from one strand of the io_context, one at a time.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace boost::asio {
class io_context;
}  // namespace boost::asio

namespace gnutls_http {

class ConnectionPool;

// Header fields as received: name and value, in order.
using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct FetchSettings {
    std::string user_agent;
    bool head = false;
    // Redirects followed, at most this many (more fail the fetch); 0: a redirect is the answer.
    long redirect_limit = 0;
    // Until the connection stands: name, connection, proxy tunnel and TLS handshake; 0: no limit
    // of its own.
    std::chrono::milliseconds connect_time_limit{0};
    // The whole fetch, from its start to the body's end; 0: no limit.
    std::chrono::milliseconds time_limit{0};
    // Certificate authorities trusted besides the system's, in a PEM file.
    std::optional<std::string> authorities_file;
};

// Why a fetch failed: a kind in curl's words ("Couldn't connect to server", "Timeout was
// reached", "Unsupported protocol", ...), ": " and the detail; whether the final head had come.
struct FetchFailure {
    bool response_started = false;
    std::string text;
};

// What a receiver answers to body bytes: more, hold the fetch until `resume` (after these
// bytes), or stop it (its connection closed, the receiver hears nothing more).
enum class BodyTaken { more, hold, stop };

class FetchReceiver {
  public:
    virtual ~FetchReceiver() = default;
    // The final response's status and fields (interim answers and followed redirects are not
    // shown).
    virtual void on_head(long status, const HeaderList& fields) = 0;
    // Body bytes, never empty.
    virtual BodyTaken on_body(std::span<const std::uint8_t> bytes) = 0;
    // Once, at the end: nothing after a whole response, else the failure.
    virtual void on_end(std::optional<FetchFailure> failure) = 0;
};

class Fetch {
  public:
    virtual ~Fetch() = default;
    // Goes on after a receiver held the fetch.
    virtual void resume() = 0;
    // Ends the fetch where it stands, its connection closed; the receiver hears nothing more.
    virtual void abandon() = 0;
};

class HttpAgent {
  public:
    // An agent whose fetches run on the context; copies share its kept connections.
    explicit HttpAgent(boost::asio::io_context& context);

    // Starts a fetch of the URL; the receiver's calls come from the context's threads.
    std::shared_ptr<Fetch> start(std::string url, FetchSettings settings,
                                 std::shared_ptr<FetchReceiver> receiver) const;

    bool shares_connections_with(const HttpAgent& other) const { return pool_ == other.pool_; }

  private:
    std::shared_ptr<ConnectionPool> pool_;
};

}  // namespace gnutls_http
