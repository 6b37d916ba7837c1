#pragma once
// The plug-in's glue logs through its own log export, at levels 3 info, 2 warn and 1 error.

#include <string_view>

struct WindowPumpLogger {
    static void print_window_pump_log_info(std::string_view text);
    static void print_window_pump_log_warn(std::string_view text);
    static void print_window_pump_log_error(std::string_view text);
};
