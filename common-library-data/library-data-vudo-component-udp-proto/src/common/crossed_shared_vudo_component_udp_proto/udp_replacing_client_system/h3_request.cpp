/*
 * Turns a URL into a request and the receiver on which its answer will arrive. The sending half of
 * the one-shot channel travels inside the request, the other half goes to the caller. A URL that
 * does not parse or yields no connection key returns an error before a channel is made.
 */
#include "vudo_udp_proto/udp_replacing_client_system/h3_request.hpp"

#include "vudo_web_client/web_url.hpp"

namespace vudo_udp_proto {

using vizuzaror_base::CrateResult;

vizuzaror_base::Task<
    CrateResult<std::pair<H3Request, vizuzaror_base::OneshotReceiver<ResponseReceiverItem>>>>
H3Request::from_url(std::string url) {
    auto parsed = vudo_web_client::WebUrl::parse(url);
    if (!parsed) co_return std::unexpected(VIZ_ERR("url parse error: " + url));
    auto key = ConnectionH3Key::from_web_url(*parsed);
    if (!key) co_return std::unexpected(std::move(key.error()));
    auto [sender, receiver] = vizuzaror_base::oneshot_channel<ResponseReceiverItem>();
    H3Request request{std::move(url), parsed->path_and_query(), std::move(*key), std::move(sender)};
    co_return std::make_pair(std::move(request), std::move(receiver));
}

}  // namespace vudo_udp_proto
