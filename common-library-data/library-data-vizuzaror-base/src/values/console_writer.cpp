// The console writer, in a unit of its own: the registry and the settings print with it long
// before (and without) the logger.
#include "vizuzaror_base/values/console_writer.hpp"

#include <unistd.h>

#include <cerrno>
#include <string>

namespace vizuzaror_base {

void ConsoleWriter::log_message_to_console(std::string_view text) {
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
