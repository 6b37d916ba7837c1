#pragma once
// The progress of a download-to-disk command, sent back to whoever asked for it: the sender is
// bound to the requester's client type and packet code and puts each progress request into the
// requester's own command set (client type 4: CommandToElectronMainRequest alternative 10, type 2:
// CommandToElectronBrowserRequest alternative 13, type 11: CommandToServiceManagerRequest
// alternative 12); any other requester has no set for it, and the send fails with the empty-value
// error of the outgoing request. The request goes through 11_2 (a future handle) or 11_1 (the
// blocking entry) as the process's "feature-future-method" setting says, in the requester's packet
// code. The destination's answer counts as delivered whether it reports Success or Failed; an
// answer in another alternative, an empty one or one from the hub server fails.

#include <cstdint>
#include <variant>

#include "launch_request_from_udp_client.hpp"
#include "plugin_quic_fetch/to_udp_client_messages.hpp"
#include "requester_identity.hpp"
#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"

namespace quic_fetch {

using plugin_quic_fetch::ProgressRequest;
using plugin_quic_fetch::ProgressSlot;

// The progress request in the requester's command set, wrapped for sending.
vizuzaror_base::CrateResult<SendWrapper> outgoing_progress_request(const ProgressRequest& progress,
                                                                   std::int32_t client_type);

// One progress request sent to the requester and its answer checked.
vizuzaror_base::Task<vizuzaror_base::CrateResult<std::monostate>> send_progress(
    ProgressRequest progress, RequesterIdentity requester);

// A new progress slot holding the sender bound to the requester.
ProgressSlot progress_slot_for(RequesterIdentity requester);

}  // namespace quic_fetch
