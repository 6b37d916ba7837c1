#pragma once
// The process-wide HTTP client that downloads share: built once, handed out as copies, and
// rebuilt when it is more than 60 seconds old. A failed build is kept and handed out instead.

#include <string>

#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"
#include "vudo_image_proto_buffer/web_tcp_client.hpp"

namespace vudo_image_proto_buffer {

struct ClientWebBuilder {
    static constexpr std::uint64_t kRebuildAfterMicroSec = 60'000'000;

    // A copy of the shared client, or a copy of the error of building it.
    static vizuzaror_base::Task<vizuzaror_base::CrateResult<WebTcpClient>> get_tcp_client();
    // A new client with the user agent client_extra_agent, " at client tcp, ", client_agent.
    static vizuzaror_base::CrateResult<WebTcpClient> make_default();

    // The build's target triple, ", " and its build time stamp.
    static std::string client_agent();
    // The "--user-agent=" argument and ", ", or empty without one; made once per process.
    static std::string client_extra_agent();
};

}  // namespace vudo_image_proto_buffer
