#include "export_guard.hpp"

#include <fmt/format.h>

namespace ipc_addon {

std::string pointer_text(const void* pointer) { return fmt::format("{}", pointer); }

void log_io_debug(std::string_view name, const std::string& input, const std::string& output) {
    VIZ_LOG_DEBUG("io_dbg: {}: input: {}, output: {}", name, input, output);
}

}  // namespace ipc_addon
