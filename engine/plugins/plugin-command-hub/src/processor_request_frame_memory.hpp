#pragma once
// The shared-memory client commands (11_0): echo a debug text, allocate or remove a source's frame
// channel, capture the newest frames as PNG images. The channels live in the frame store plug-in;
// each command is forwarded to it through its proxy stubs, and its answers become the command's
// response. A frame store that is missing, or that ran without answering, is a failed response,
// not a failure of the entry.

#include <cstdint>

#include "proto_google_orrin/command/module_live_custom_private/to_shared_memory_client/command_to_shared_memory_client.msg.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"
#include "vudo_base/plugin_entry_points.hpp"

namespace command_hub {

namespace shared_memory_client = ::vudo_google_proto::command::module_live_custom_private::
    to_shared_memory_client::command_to_shared_memory_client;

struct ProcessorRequestFrameMemory {
    static vizuzaror_base::CrateResult<shared_memory_client::CommandToSharedMemoryClientResponse>
    receive_to_frame_memory_request(
        const shared_memory_client::CommandToSharedMemoryClientRequest& request);
};

}  // namespace command_hub

// A null request of non-zero length is refused (-1, reply not called).
extern "C" VUDO_PLUGIN_EXPORT std::int32_t
    plugin_g_command_hub_11_0_process_to_native_memory_client_request
        VUDO_PLUGIN_PARAMS(VUDO_PLUGIN_FORM_REQUEST_WITH_REPLY);
