#include "registry_console.hpp"

#include <unistd.h>

#include <cerrno>
#include <string>

namespace vizuzaror_base::detail {

void registry_console_line(std::string_view text) {
    std::string line(text);
    line += '\n';
    // One call carries the whole message; the loop only finishes a write that a signal cut short.
    for (std::size_t done = 0; done < line.size();) {
        const ssize_t n = ::write(STDOUT_FILENO, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

}  // namespace vizuzaror_base::detail
