#include "name_lookup_addon/ping_batch.hpp"

#include <boost/asio/ip/address.hpp>
#include <future>

#include "name_lookup_addon/icmp_ping.hpp"
#include "node_object_field/console_line.hpp"

namespace name_lookup_addon {

namespace {

constexpr std::uint16_t kBatchEchoCount = 2;

}  // namespace

std::expected<std::optional<std::string>, std::string> ping_batch(
    const std::vector<std::string>& candidates) {
    const auto v4 = IcmpClient::create(false);
    if (!v4) return std::unexpected(v4.error());
    const auto v6 = IcmpClient::create(true);
    if (!v6) return std::unexpected(v6.error());
    std::vector<std::future<EchoOutcome>> series;
    for (const std::string& text : candidates) {
        boost::system::error_code error;
        const auto address = boost::asio::ip::make_address(text, error);
        if (error) {
            node_object_field::write_console_line(
                2, text + " parse to ipaddr error: " + error.message());
            continue;
        }
        std::promise<EchoOutcome> outcome;
        series.push_back(outcome.get_future());
        ping(address.is_v6() ? *v6 : *v4, address, kBatchEchoCount,
             [outcome = std::move(outcome)](EchoOutcome result) mutable {
                 outcome.set_value(std::move(result));
             });
    }
    std::optional<EchoStatistics> best;
    for (auto& one : series) {
        EchoOutcome result = one.get();
        if (!result) {
            node_object_field::write_console_line(2, "Ping task error: " + result.error());
            continue;
        }
        if (*result && (!best || (*result)->average < best->average)) best = std::move(*result);
    }
    if (!best) return std::optional<std::string>();
    return std::optional<std::string>(best->reply_address);
}

}  // namespace name_lookup_addon
