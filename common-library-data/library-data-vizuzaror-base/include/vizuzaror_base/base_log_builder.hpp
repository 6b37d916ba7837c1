#pragma once
// The log builder's text cleaning, which position texts share with log records.

#include <string>
#include <string_view>

namespace vizuzaror_base {

struct BaseLogBuilder {
    // Removes "tavel-", "tavel_" and "library-data-" and names the async runtime library "async".
    static std::string replaced_info(std::string text);
    // The word of the asynchronous runtime library's source paths.
    static constexpr std::string_view kAsyncRuntimeWord = "vizuzaror-component-future-running";
};

}  // namespace vizuzaror_base
