#pragma once
// The interface process's launch parameters: the first of the process's own arguments that reads
// as the URL-safe text of an encoded ServiceParameterRequest (the add-on's earlier form), read
// once per process; none when no argument does.

#include <optional>

#include "ipc_addon/messages/ipc_messages.hpp"

namespace ipc_addon {

const std::optional<IpcServiceParameterRequest>& once_cell_vidoz_input_parameter();
// The request above, or one of default values.
IpcServiceParameterRequest once_cell_vidoz_input_parameter_default();

}  // namespace ipc_addon
