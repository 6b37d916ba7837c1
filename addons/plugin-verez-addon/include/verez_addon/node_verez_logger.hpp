#pragma once
// The bridge's log lines, through the add-on's numbered log entry.

#include <string_view>

namespace verez_addon {

struct NodeVerezLogger {
    // Level 1 (error).
    static void print_verez_node_log_string_error(std::string_view text);
};

}  // namespace verez_addon
