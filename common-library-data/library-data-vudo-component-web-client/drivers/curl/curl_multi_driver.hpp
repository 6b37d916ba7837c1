#pragma once
// The TCP driver of our own processes: libcurl's multi interface (HTTP/1.1 and HTTP/2, libcurl on
// OpenSSL) on this library runtime's io_context: curl tells which sockets to watch and when to
// time out (socket and timer callbacks), Asio waits for them, and every curl call runs on one
// strand. A body that outruns its reader pauses the transfer (CURL_WRITEFUNC_PAUSE) until the
// reader has taken half of it.

#include <curl/curl.h>

#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "vizuzaror_future_running/runtime.hpp"
#include "web_transfer.hpp"

namespace vudo_web_client::detail {

// A transfer run by libcurl: its easy handle (cleaned up with the transfer), its error buffer
// and where the header block it reads stands.
struct CurlTransfer : WebTransfer {
    using WebTransfer::WebTransfer;
    CurlTransfer(const CurlTransfer&) = delete;
    CurlTransfer& operator=(const CurlTransfer&) = delete;
    ~CurlTransfer();

    CURL* easy = nullptr;
    char detail[CURL_ERROR_SIZE] = {};
    bool location_in_block = false;

    static std::size_t on_header(char* data, std::size_t, std::size_t size, void* self);
    static std::size_t on_body(char* data, std::size_t, std::size_t size, void* self);
    // Ends the transfer with libcurl's result (under no lock) and wakes the reader.
    void finish_with(CURLcode code);
};

class CurlMultiDriver : public WebTcpDriver, public std::enable_shared_from_this<CurlMultiDriver> {
  public:
    CurlMultiDriver(vizuzaror_future_running::Runtime& runtime,
                    std::optional<std::string> ca_bundle);
    ~CurlMultiDriver() override;

    bool ready() const { return multi_ != nullptr; }

    std::expected<std::shared_ptr<WebTransfer>, std::string> start(
        const std::string& url, bool head, const std::string& user_agent) override;
    std::string body_limit_failure(const std::string& url, std::uint64_t limit) const override;
    // Each runs on the strand.
    void resume(std::shared_ptr<WebTransfer> transfer) override;
    void abandon(std::shared_ptr<WebTransfer> transfer) override;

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
    std::map<CURL*, std::shared_ptr<CurlTransfer>> running_;
};

}  // namespace vudo_web_client::detail
