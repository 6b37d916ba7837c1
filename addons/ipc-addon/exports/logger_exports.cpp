// The interface's log entry: its text as one record at the level of its LogLevelMessage.
#include <string>

#include "export_guard.hpp"
#include "ipc_addon/ipc_addon_exports.h"
#include "ipc_addon/messages/ipc_messages.hpp"
#include "ipc_addon/messages/proto_struct_from_slice.hpp"
#include "vizuzaror_base/texts/pointer_str.hpp"

namespace {

// The record level of a log_level_field: 1 (Off) and 2 error, 3 warn, 4 info, 5 debug, 6 trace,
// any other value debug.
vizuzaror_base::LogLevel record_level(std::int32_t field) {
    switch (field) {
        case 1:
        case 2:
            return vizuzaror_base::LogLevel::Error;
        case 3:
            return vizuzaror_base::LogLevel::Warn;
        case 4:
            return vizuzaror_base::LogLevel::Info;
        case 6:
            return vizuzaror_base::LogLevel::Trace;
        default:
            return vizuzaror_base::LogLevel::Debug;
    }
}

}  // namespace

IPC_ADDON_EXPORT void logger_export_10_print_message(const uint8_t* message, uint64_t message_len,
                                                     const uint8_t* level_message,
                                                     uint64_t level_message_len) {
    ipc_addon::guarded<int>("logger_export_10_print_message", 0, [&] {
        auto level = ipc_addon::proto_struct_from_slice_ptr<ipc_addon::IpcLogLevelMessage>(
            level_message, level_message_len);
        if (!level) {
            VIZ_LOG_ERROR("{}", level.error().detailed());
            return 0;
        }
        auto text = message == nullptr && message_len != 0
                        ? vizuzaror_base::CrateResult<std::string_view>(std::unexpected(VIZ_ERR(
                              "null byte pointer with length " + std::to_string(message_len))))
                        : vizuzaror_base::PointerStr::str_from_buffer_ptr(message, message_len);
        if (!text) {
            VIZ_LOG_ERROR("{}", text.error().detailed());
            return 0;
        }
        VIZ_LOG_AT(record_level(level->log_level_field.value_or(5)), "ipc_addon::logger_export",
                   "{}", *text);
        return 0;
    });
}
