#pragma once
// The glue's log lines, through the add-on's log entry with the level's name.

#include <string_view>

namespace frame_reader_module {

struct LoggerMethod {
    static void print_info(std::string_view text);
    static void print_error(std::string_view text);
};

}  // namespace frame_reader_module
