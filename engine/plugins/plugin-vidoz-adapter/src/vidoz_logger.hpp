#pragma once
// The log forwarders of the adapter's glue: each hands its text to the plug-in's log entry at a
// fixed level (trace 5 to error 1); the pointer form is the print function of the throttled log.

#include <cstddef>
#include <cstdint>
#include <string>

namespace vidoz_adapter {

struct VidozLogger {
    static void print_vidoz_log_string_trace(std::string text);
    static void print_vidoz_log_string_debug(std::string text);
    static void print_vidoz_log_string_info(std::string text);
    static void print_vidoz_log_string_warn(std::string text);
    static void print_vidoz_log_string_error(std::string text);
    static void print_vidoz_log_pointer_error(const std::uint8_t* text, std::size_t length);
};

}  // namespace vidoz_adapter
