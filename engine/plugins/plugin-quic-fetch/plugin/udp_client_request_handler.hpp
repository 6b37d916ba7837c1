#pragma once
// The handling of one command addressed to the downloader, after its checks: command 10 is
// echoed with this library's build information; command 11 runs as a download task of the
// process's download object, with a progress sender bound to the requester in its progress slot,
// until it succeeds, fails or is cancelled; command 12 cancels the download of its target path.
// Commands 11 and 12 always give a reply; only a request without a command fails, with the
// empty-value error of its choice.

#include "proto_google_orrin/command/module_native/to_udp_client/command_to_udp_client.msg.hpp"
#include "requester_identity.hpp"
#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"

namespace quic_fetch {

namespace udp_set =
    ::vudo_google_proto::command::module_native::to_udp_client::command_to_udp_client;
using UdpClientRequest = udp_set::CommandToUdpClientRequest;
using UdpClientResponse = udp_set::CommandToUdpClientResponse;

vizuzaror_base::Task<vizuzaror_base::CrateResult<UdpClientResponse>> handle_udp_client_request(
    UdpClientRequest request, RequesterIdentity requester);

}  // namespace quic_fetch
