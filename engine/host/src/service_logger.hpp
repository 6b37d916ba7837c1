#pragma once
// How the dispatcher and its launch modes log: every text goes through the program's log entry,
// so it lands in the same log as the framework's own records.

#include <string>

namespace engine_host {

struct ServiceLogger {
    static void print_log_string_info(std::string text);
    static void print_log_string_warn(std::string text);
    static void print_log_string_error(std::string text);
};

}  // namespace engine_host
