#pragma once
// One GET queued for a pooled connection: the URL as given, the path with its query (":path";
// the fragment is never sent), the connection's key and the one-shot on which the connection's
// task answers with the stream's receiver, or with why it could not open the stream.

#include <optional>
#include <string>
#include <utility>

#include "vizuzaror_base/async/oneshot.hpp"
#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"
#include "vudo_udp_proto/udp_replacing_client_system/connection_h3_key.hpp"
#include "vudo_udp_proto/udp_replacing_client_system/connection_loop_h3_response_receiver.hpp"

namespace vudo_udp_proto {

using ResponseReceiverItem = vizuzaror_base::CrateResult<ConnectionLoopH3ResponseReceiver>;

struct H3Request {
    std::string m_url;
    std::string m_path;
    ConnectionH3Key m_key;
    std::optional<vizuzaror_base::OneshotSender<ResponseReceiverItem>> m_response_sender;

    // The request of an https URL and the receiving end of its one-shot.
    static vizuzaror_base::Task<vizuzaror_base::CrateResult<
        std::pair<H3Request, vizuzaror_base::OneshotReceiver<ResponseReceiverItem>>>>
    from_url(std::string url);

    ConnectionH3Key get_connection_h3_key() const { return m_key; }
};

}  // namespace vudo_udp_proto
