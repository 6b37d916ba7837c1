/*
 * Passes the bridge's error texts to the numbered log entry as pointer and length, so they need no
 * terminator.
 */
#include "verez_addon/node_verez_logger.hpp"

#include <cstdint>

#include "verez_addon/verez_addon_entries.hpp"

namespace verez_addon {

void NodeVerezLogger::print_verez_node_log_string_error(std::string_view text) {
    plugin_g_verez_addon_30_1_print_log_with_integer(
        reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), 1);
}

}  // namespace verez_addon
