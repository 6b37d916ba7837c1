#pragma once
// A transfer of the web client from its start on: the response head (the final one's, after
// redirects) and a bounded body buffer of pieces that its reader takes, and what runs it. A body
// that outruns its reader holds the transfer once the buffer is full, until the reader has taken
// half of it.
//
// The TCP client's transfers run on the driver that the deliverable links (WebTcpDriver::make):
// libcurl's multi interface (target vudo_web_client_tcp_curl) in our own processes, or the GnuTLS
// HTTP/1.1 client (vudo_web_client_tcp_gnutls) in what Node loads, which must map no OpenSSL
// beside the one Node exports. The HTTP/3 client's run on its connections.

#include <cstdint>
#include <deque>
#include <expected>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "vizuzaror_base/async/waker.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"
#include "vizuzaror_future_running/runtime.hpp"
#include "vudo_web_client/web_response.hpp"

namespace vudo_web_client::detail {

struct WebTransfer;

// What runs a transfer: a TCP driver, or an HTTP/3 connection of the HTTP/3 client.
class WebTransferDriver {
  public:
    virtual ~WebTransferDriver() = default;
    // Goes on with a transfer held on a full body buffer, now that its reader took half.
    virtual void resume(std::shared_ptr<WebTransfer> transfer) = 0;
    // Ends a transfer nobody reads any more.
    virtual void abandon(std::shared_ptr<WebTransfer> transfer) = 0;
};

// The TCP client's driver: GET and HEAD over http and https, redirects followed (at most 10),
// TLS against the system's roots and the extra CA file.
class WebTcpDriver : public WebTransferDriver {
  public:
    // The driver of this deliverable on the runtime's io_context.
    static vizuzaror_base::CrateResult<std::shared_ptr<WebTcpDriver>> make(
        vizuzaror_future_running::Runtime& runtime, std::optional<std::string> ca_file);

    // The transfer of a request, started; the driver's text when none could be made.
    virtual std::expected<std::shared_ptr<WebTransfer>, std::string> start(
        const std::string& url, bool head, const std::string& user_agent) = 0;
    // The failure of a whole-body GET whose body passed the limit, in the driver's debug form.
    virtual std::string body_limit_failure(const std::string& url, std::uint64_t limit) const = 0;
};

struct WebTransfer {
    static constexpr std::size_t kBodyBufferBytes = 8u << 20;
    // A body piece grows up to this before a new one starts.
    static constexpr std::size_t kPieceBytes = 1024 * 1024;
    // Emptied pieces kept for refilling: the body buffer and the two disk batches of a reader
    // that hands its pieces back, with room to spare.
    static constexpr std::size_t kSpareKept = 48;

    WebTransfer(std::shared_ptr<WebTransferDriver> owner, std::string target)
        : driver(std::move(owner)), url(std::move(target)) {}

    std::shared_ptr<WebTransferDriver> driver;
    std::string url;

    std::mutex mutex;
    long status = 0;
    WebHeaderList headers;
    bool head_done = false;
    std::deque<std::vector<std::uint8_t>> body;
    // Pieces the reader gave back once done with them, filled again before any new one is made:
    // the pieces go round between the transfer and its reader instead of piling up in the
    // allocator of the reader's threads.
    std::vector<std::vector<std::uint8_t>> spare;
    std::size_t body_bytes = 0;
    std::uint64_t received = 0;
    bool paused = false;
    bool finished = false;
    bool failed = false;
    std::string failure;  // the debug text of a failed transfer
    // Whether the transfer failed before its request left (its HTTP/3 connection closed while the
    // request waited to be opened): nothing reached the server, so it may go again.
    bool unsent = false;
    vizuzaror_base::Waker waker;

    // Appends body bytes to the pieces (under the mutex).
    void push_body_locked(const std::uint8_t* bytes, std::size_t size);
    // Keeps an emptied piece for refilling (under the mutex), while fewer than kSpareKept wait.
    void give_back(std::vector<std::uint8_t> piece);
    // Marks the whole end and wakes the reader.
    void finish();
    // Marks a failed end with its debug text, and whether its request was never sent, and wakes
    // the reader; nothing once it has ended.
    void fail(std::string debug_text, bool request_unsent = false);
};

}  // namespace vudo_web_client::detail
