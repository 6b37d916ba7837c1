#pragma once
// libcurl's multi interface on this library runtime's io_context: curl tells which sockets to
// watch and when to time out (socket and timer callbacks), Asio waits for them, and every curl
// call runs on one strand. A transfer keeps its response head and a bounded body buffer; a body
// that outruns its reader pauses the transfer (CURL_WRITEFUNC_PAUSE) until the reader has taken
// half of it.

#include <curl/curl.h>

#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "vizuzaror_base/async/waker.hpp"
#include "vizuzaror_future_running/runtime.hpp"
#include "vudo_web_client/web_tcp_response.hpp"

namespace vudo_web_client::detail {

struct WebTcpTransfer;

// What runs a transfer: libcurl's multi handle, or an HTTP/3 connection of the HTTP/3 client.
class WebTransferDriver {
  public:
    virtual ~WebTransferDriver() = default;
    // Goes on with a transfer paused on a full body buffer, now that its reader took half.
    virtual void resume(std::shared_ptr<WebTcpTransfer> transfer) = 0;
    // Ends a transfer nobody reads any more.
    virtual void abandon(std::shared_ptr<WebTcpTransfer> transfer) = 0;
};

struct WebTcpTransfer {
    static constexpr std::size_t kBodyBufferBytes = 8u << 20;
    // A body piece grows up to this before a new one starts.
    static constexpr std::size_t kPieceBytes = 1024 * 1024;
    // Emptied pieces kept for refilling: the body buffer and the two disk batches of a reader
    // that hands its pieces back, with room to spare.
    static constexpr std::size_t kSpareKept = 48;

    WebTcpTransfer(std::shared_ptr<WebTransferDriver> owner, std::string target)
        : multi(std::move(owner)), url(std::move(target)) {}
    ~WebTcpTransfer();

    std::shared_ptr<WebTransferDriver> multi;
    std::string url;
    CURL* easy = nullptr;
    char detail[CURL_ERROR_SIZE] = {};

    std::mutex mutex;
    long status = 0;
    WebHeaderList headers;
    bool location_in_block = false;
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
    CURLcode result = CURLE_OK;
    std::string failure;  // the debug text of a failed transfer
    // Whether the transfer failed before its request left (its HTTP/3 connection closed while the
    // request waited to be opened): nothing reached the server, so it may go again.
    bool unsent = false;
    vizuzaror_base::Waker waker;

    static std::size_t on_header(char* data, std::size_t, std::size_t size, void* self);
    static std::size_t on_body(char* data, std::size_t, std::size_t size, void* self);
    // Appends body bytes to the pieces (under the mutex).
    void push_body_locked(const std::uint8_t* bytes, std::size_t size);
    // Keeps an emptied piece for refilling (under the mutex), while fewer than kSpareKept wait.
    void give_back(std::vector<std::uint8_t> piece);
    // Marks the end (under the mutex) and wakes the reader.
    void finish(CURLcode code);
    // Marks a failed end with its debug text (a transfer not run by libcurl), and whether its
    // request was never sent, and wakes the reader.
    void fail(std::string debug_text, bool request_unsent = false);
    std::string failure_text(CURLcode code) const;
};

class WebTcpMulti : public WebTransferDriver, public std::enable_shared_from_this<WebTcpMulti> {
  public:
    WebTcpMulti(vizuzaror_future_running::Runtime& runtime, std::optional<std::string> ca_bundle);
    ~WebTcpMulti() override;

    bool ready() const { return multi_ != nullptr; }
    const std::optional<std::string>& ca_bundle() const { return ca_bundle_; }

    // Each runs on the strand.
    void start(std::shared_ptr<WebTcpTransfer> transfer);
    void resume(std::shared_ptr<WebTcpTransfer> transfer) override;
    void abandon(std::shared_ptr<WebTcpTransfer> transfer) override;

  private:
    struct SocketWatch {
        explicit SocketWatch(boost::asio::io_context& io, curl_socket_t fd) : descriptor(io, fd) {}
        boost::asio::posix::stream_descriptor descriptor;
        int wanted = 0;
        bool reading = false;
        bool writing = false;
    };

    static int on_socket(CURL* easy, curl_socket_t fd, int what, void* self, void* socket);
    static int on_timer(CURLM* multi, long timeout_ms, void* self);
    void arm(curl_socket_t fd, const std::shared_ptr<SocketWatch>& watch);
    void act(curl_socket_t fd, int events);
    void take_finished();

    vizuzaror_future_running::Runtime& runtime_;
    boost::asio::strand<boost::asio::io_context::executor_type> strand_;
    boost::asio::steady_timer timer_;
    CURLM* multi_ = nullptr;
    std::optional<std::string> ca_bundle_;
    std::map<curl_socket_t, std::shared_ptr<SocketWatch>> sockets_;
    std::map<CURL*, std::shared_ptr<WebTcpTransfer>> running_;
};

}  // namespace vudo_web_client::detail
