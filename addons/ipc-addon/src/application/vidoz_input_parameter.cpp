#include "ipc_addon/application/vidoz_input_parameter.hpp"

#include "vizuzaror_base/files/program_input.hpp"
#include "vizuzaror_base/texts/message_text.hpp"

namespace ipc_addon {

const std::optional<IpcServiceParameterRequest>& once_cell_vidoz_input_parameter() {
    // Never destroyed: exports may run while the process ends.
    static const auto* const request = new std::optional<IpcServiceParameterRequest>([] {
        auto found = vizuzaror_base::proto_from_first_url_safe_argument<IpcServiceParameterRequest>(
            vizuzaror_base::ProgramInput::input_argument_string_vector());
        return found ? std::optional<IpcServiceParameterRequest>(std::move(*found)) : std::nullopt;
    }());
    return *request;
}

IpcServiceParameterRequest once_cell_vidoz_input_parameter_default() {
    return once_cell_vidoz_input_parameter().value_or(IpcServiceParameterRequest{});
}

}  // namespace ipc_addon
