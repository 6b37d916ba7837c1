#pragma once
// The engine's launch answer from its console text: the hexadecimal between the first
// "[launch-parameter]" and the first "[/launch-parameter]", or the whole text when a tag is
// missing (the bare answer), read as the earlier ServiceParameterResponse.

#include <string_view>

#include "ipc_addon/messages/ipc_messages.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"

namespace ipc_addon {

// A closing tag that starts before the opening tag ends fails with "index out: ".
vizuzaror_base::CrateResult<IpcServiceParameterResponse> parse_service_console_output(
    std::string_view text);

}  // namespace ipc_addon
