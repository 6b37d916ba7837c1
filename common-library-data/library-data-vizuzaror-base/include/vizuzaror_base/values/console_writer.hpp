#pragma once
// The console writer and the text cleaning of records: the lowest printing of this library. The
// strings, the errors and the registry print through it long before (and without) the logger;
// `BaseLogBuilder`, the logger set-up, takes both over under its own name.

#include <string>
#include <string_view>

namespace vizuzaror_base {

struct ConsoleWriter {
    // Writes the text and a line feed to standard output in one write call.
    static void log_message_to_console(std::string_view text);

    // Removes "tavel-", "tavel_" and "library-data-" and names the async runtime library "async".
    static std::string replaced_info(std::string text);
    // The word of the asynchronous runtime library's source paths.
    static constexpr std::string_view kAsyncRuntimeWord = "vizuzaror-component-future-running";
};

}  // namespace vizuzaror_base
