#pragma once
// The command path of the adapter: the body of entry 10_0 (parse, log and time the request,
// dispatch it, hand the encoded reply to the caller) and the dispatcher to the handlers of
// VidozRtcEngine.

#include <cstddef>
#include <cstdint>

#include "vidoz_messages.hpp"
#include "vudo_base/plugin_entry_points.hpp"

namespace vidoz_adapter {

// The oneof field number of the request's command (10 to 47, 1248), 0 for none.
std::uint32_t request_case_number(const CommandToVidozLiveClientRequest& request);

// -110 for a null response; otherwise the command's answer in the response (dispatcher-level
// failures as a Failed command 11) and 0.
std::int32_t process_to_vidoz_request_plugin_inner(const CommandToVidozLiveClientRequest* request,
                                                   CommandToVidozLiveClientResponse* response);

// Entry 10_0: the parse code (-1, -1004, -1006) without a reply, the dispatcher's code without
// a reply, or the reply callback's result.
std::int32_t process_to_live_vidoz_client_request(const std::uint8_t* data, std::size_t length,
                                                  void* ctx, PluginReplyCallback reply);

}  // namespace vidoz_adapter
