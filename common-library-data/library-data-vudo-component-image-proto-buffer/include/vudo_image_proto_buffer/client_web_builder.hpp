#pragma once
// The process-wide HTTP client that downloads share: built once, handed out as copies, and
// rebuilt when it is more than 60 seconds old. A failed build is kept and handed out instead.

#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"
#include "vudo_image_proto_buffer/web_tcp_client.hpp"

namespace vudo_image_proto_buffer {

struct ClientWebBuilder {
    static constexpr std::uint64_t kRebuildAfterMicroSec = 60'000'000;

    // A copy of the shared client, or a copy of the error of building it.
    static vizuzaror_base::Task<vizuzaror_base::CrateResult<WebTcpClient>> get_tcp_client();
    // A new client with the user agent of the web client library's builder: its extra agent,
    // " at client tcp, " and its agent.
    static vizuzaror_base::CrateResult<WebTcpClient> make_default();
};

}  // namespace vudo_image_proto_buffer
