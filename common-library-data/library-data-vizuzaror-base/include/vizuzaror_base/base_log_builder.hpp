#pragma once
// The log builder's text cleaning, which position texts share with log records, and its direct
// console writer for diagnostics that come before or beside the log.

#include <string>
#include <string_view>

namespace vizuzaror_base {

struct BaseLogBuilder {
    // Removes "tavel-", "tavel_" and "library-data-" and names the async runtime library "async".
    static std::string replaced_info(std::string text);
    // The word of the asynchronous runtime library's source paths.
    static constexpr std::string_view kAsyncRuntimeWord = "vizuzaror-component-future-running";

    // Writes the text and a line feed to standard output in one write call.
    static void log_message_to_console(std::string_view text);
};

}  // namespace vizuzaror_base
