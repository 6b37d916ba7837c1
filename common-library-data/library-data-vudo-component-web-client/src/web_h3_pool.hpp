#pragma once
// The connections of one HTTP/3 client, one per origin (scheme, host and port), shared by every
// request and copy of the client: a request takes the origin's connection while that still takes
// new requests (not closed, no GOAWAY), else a new one. All connections run on one strand of the
// library runtime's io_context. A connection outlives the pool while a response reads from it
// (the response holds it) and closes at its idle time-out once nothing uses it: 30 s, or the
// "--web-client-h3-idle-time-out-ms=" setting.

#include <boost/asio/strand.hpp>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "vizuzaror_future_running/runtime.hpp"
#include "web_h3_origin.hpp"

namespace vudo_web_client::detail {

class WebH3Pool {
  public:
    static constexpr const char* kIdleTimeOutSettingKey = "web-client-h3-idle-time-out-ms";
    static constexpr std::chrono::milliseconds kIdleTimeOut{30'000};

    WebH3Pool(vizuzaror_future_running::Runtime& runtime, std::optional<std::string> ca_file);
    WebH3Pool(const WebH3Pool&) = delete;
    WebH3Pool& operator=(const WebH3Pool&) = delete;

    // Starts the transfer of a request to the URL's origin.
    void start(const WebUrl& url, std::shared_ptr<WebTransfer>& transfer, H3HeaderList headers);

  private:
    std::shared_ptr<WebH3Origin> origin_for(const WebUrl& url);

    vizuzaror_future_running::Runtime& runtime_;
    WebH3Origin::Strand strand_;
    std::optional<std::string> ca_file_;
    std::chrono::milliseconds idle_time_out_;
    std::mutex mutex_;
    std::map<std::string, std::shared_ptr<WebH3Origin>> origins_;
};

}  // namespace vudo_web_client::detail
