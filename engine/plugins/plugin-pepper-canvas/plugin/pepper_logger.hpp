#pragma once
// The log records of the Pepper half: each text goes to the plug-in's log entry (29_0) at its
// level, so the render instances write into the system's log files.

#include <string>

struct PepperLogger {
    static void print_log_pepper_string_trace(std::string&& text);
    static void print_log_pepper_string_debug(std::string&& text);
    static void print_log_pepper_string_info(std::string&& text);
    static void print_log_pepper_string_warn(std::string&& text);
    static void print_log_pepper_string_error(std::string&& text);
};
