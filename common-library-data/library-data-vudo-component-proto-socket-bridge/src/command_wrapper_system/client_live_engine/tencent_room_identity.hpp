#pragma once
// The one check that the router makes of a Tencent client request before the adapter sees it: a
// room entry (command 18) or a room switch (command 24) must carry the room's identity. Decoding
// fills an absent identity with room 0, and the request's bytes to the adapter would then name
// room 0, so the decoded input's carried record is read before the request is encoded again.

#include <optional>

#include "vizuzaror_base/errors/crate_error.hpp"
#include "vudo_proto_socket_bridge/wrapper_client_trait_system/payload_types.hpp"

namespace vudo_proto_socket_bridge {

// Why the request may not go to the adapter, naming the room identity's missing choice; none for
// every other request.
std::optional<vizuzaror_base::CrateError> tencent_room_identity_refusal(
    const CommandToTencentLiveClientRequest& request);

}  // namespace vudo_proto_socket_bridge
