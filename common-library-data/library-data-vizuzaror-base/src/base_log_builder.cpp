#include "vizuzaror_base/base_log_builder.hpp"

#include <unistd.h>

#include <cerrno>

namespace vizuzaror_base {

namespace {

void replace_all(std::string& text, std::string_view from, std::string_view to) {
    std::string out;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(from, start)) != std::string::npos; start = at + from.size()) {
        out.append(text, start, at - start);
        out += to;
    }
    if (start == 0) return;
    out.append(text, start);
    text = std::move(out);
}

}  // namespace

std::string BaseLogBuilder::replaced_info(std::string text) {
    replace_all(text, "tavel-", "");
    replace_all(text, "tavel_", "");
    replace_all(text, kAsyncRuntimeWord, "async");
    replace_all(text, "library-data-", "");
    return text;
}

void BaseLogBuilder::log_message_to_console(std::string_view text) {
    std::string line(text);
    line += '\n';
    // One write keeps lines from several threads and processes whole; a short write goes on.
    for (std::size_t done = 0; done < line.size();) {
        const ssize_t n = ::write(STDOUT_FILENO, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

}  // namespace vizuzaror_base
