/*
 * Hands each request to a connection chosen by origin, reusing the one in the map while it is
 * usable. The choice runs on the calling thread under the mutex, while the work on the connection
 * is posted to the strand.
 */
#include "web_h3_pool.hpp"

#include <boost/asio/post.hpp>

#include "vizuzaror_base/files/program_input.hpp"

namespace vudo_web_client::detail {

WebH3Pool::WebH3Pool(vizuzaror_future_running::Runtime& runtime, std::optional<std::string> ca_file)
    : runtime_(runtime),
      strand_(boost::asio::make_strand(runtime.io_context())),
      ca_file_(std::move(ca_file)),
      idle_time_out_(std::chrono::milliseconds(
          vizuzaror_base::ProgramInput::filter_from_input_prefix_usize(kIdleTimeOutSettingKey)
              .value_or(static_cast<std::uint64_t>(kIdleTimeOut.count())))) {}

std::shared_ptr<WebH3Origin> WebH3Pool::origin_for(const WebUrl& url) {
    const std::string key =
        url.m_scheme + "://" + url.m_host + ":" + std::to_string(url.m_port.value_or(443));
    std::lock_guard lock(mutex_);
    auto found = origins_.find(key);
    if (found != origins_.end() && found->second->usable()) return found->second;
    auto made = std::make_shared<WebH3Origin>(runtime_.io_context(), strand_, url, ca_file_,
                                              idle_time_out_);
    // This also replaces an entry that is no longer usable; transfers that still hold the old
    // connection as their driver keep it alive.
    origins_[key] = made;
    return made;
}

void WebH3Pool::start(const WebUrl& url, std::shared_ptr<WebTransfer>& transfer,
                      H3HeaderList headers) {
    std::shared_ptr<WebH3Origin> origin = origin_for(url);
    // Set before the post, so the driver is in place when add runs on the strand.
    transfer->driver = origin;
    boost::asio::post(strand_, [origin, transfer, headers = std::move(headers)]() mutable {
        origin->add(std::move(transfer), std::move(headers));
    });
}

}  // namespace vudo_web_client::detail
