// The Pepper-parameter initialiser: the parameters fixed by the first call of the process, the
// work root and log sinks they ask for, and their encoding handed to the caller's callback.
#include <mutex>
#include <optional>
#include <string>

#include "export_guard.hpp"
#include "ipc_addon/application/addon_build_info.hpp"
#include "ipc_addon/application/log_sinks.hpp"
#include "ipc_addon/ipc_addon_exports.h"
#include "ipc_addon/messages/ipc_messages.hpp"
#include "vizuzaror_base/settings/context_root_directory.hpp"
#include "vizuzaror_base/texts/crossed_time_string.hpp"
#include "vizuzaror_base/texts/message_text.hpp"
#include "vizuzaror_base/texts/pointer_str.hpp"
#include "vizuzaror_base/values/console_writer.hpp"

namespace {

using ipc_addon::IpcPepperParameterRequest;
using ipc_addon::pointer_text;
using vizuzaror_base::CrateResult;

// The process's Pepper parameters: decoded from the first call's text, or none when that text
// was no encoded request; later texts are not read.
const std::optional<IpcPepperParameterRequest>& pepper_input_parameter(std::string_view text) {
    static std::once_flag once;
    static std::optional<IpcPepperParameterRequest> request;
    std::call_once(once, [text] {
        auto decoded =
            vizuzaror_base::proto_from_compress_url_safe_string<IpcPepperParameterRequest>(text);
        if (!decoded) {
            vizuzaror_base::ConsoleWriter::log_message_to_console(decoded.error().detailed());
            return;
        }
        request = std::move(*decoded);
        vizuzaror_base::ConsoleWriter::log_message_to_console("PepperParameterRequest init: " +
                                                              request->debug_text());
        vizuzaror_base::ContextSharedElementRootDirectoryPath::once_cell_element_arc_with_value(
            request->pepper_rooting_directory_path);
    });
    return request;
}

CrateResult<void> initialize_pepper(const std::uint8_t* slice, std::uint64_t size, void* context,
                                    ipc_addon_proto_set_closure closure) {
    if (slice == nullptr && size != 0)
        return std::unexpected(VIZ_ERR("null byte pointer with length " + std::to_string(size)));
    auto text = vizuzaror_base::PointerStr::str_from_buffer_ptr(slice, size);
    if (!text) return std::unexpected(std::move(text.error()));
    const IpcPepperParameterRequest effective =
        pepper_input_parameter(*text).value_or(IpcPepperParameterRequest{});
    ipc_addon::install_log_sinks(effective.console_log_output);
    VIZ_LOG_INFO(
        "arg parameter request: {}, {}", effective.debug_text(),
        static_cast<std::uint64_t>(vizuzaror_base::CrossedTimeString::elapsed_micro_sec()));
    VIZ_LOG_INFO("{}", ipc_addon::addon_build_info().debug_text());
    if (closure == nullptr) return std::unexpected(VIZ_ERR("i_proto_set_closure is null"));
    const std::vector<std::uint8_t> bytes = effective.encode_to_vec();
    const std::int32_t result = closure(context, bytes.data(), bytes.size());
    if (result != 0)
        return std::unexpected(
            VIZ_ERR("set_result launch_parameter error: " + std::to_string(result)));
    return {};
}

}  // namespace

IPC_ADDON_EXPORT int32_t pepper_export_10_initialize_with_arg(
    const uint8_t* i_proto_url_slice, uint64_t i_proto_url_size, void* i_launch_parameter,
    ipc_addon_proto_set_closure i_proto_set_closure) {
    constexpr std::string_view name = "pepper_export_10_initialize_with_arg";
    return ipc_addon::guarded<int32_t>(name, -1, [&] {
        auto outcome = initialize_pepper(i_proto_url_slice, i_proto_url_size, i_launch_parameter,
                                         i_proto_set_closure);
        if (!outcome) VIZ_LOG_ERROR("{}", outcome.error().detailed());
        const std::int32_t result = outcome ? 0 : -1;
        ipc_addon::log_io_debug(
            name,
            "i_proto_url_slice: " + pointer_text(i_proto_url_slice) +
                ", i_proto_url_size: " + std::to_string(i_proto_url_size) +
                ", i_launch_parameter: " + pointer_text(i_launch_parameter) +
                ", i_proto_set_closure: " +
                pointer_text(reinterpret_cast<const void*>(i_proto_set_closure)),
            std::to_string(result));
        return result;
    });
}
