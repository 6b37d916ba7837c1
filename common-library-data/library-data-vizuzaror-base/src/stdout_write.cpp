#include "stdout_write.hpp"

#include <unistd.h>

#include <cerrno>

namespace vizuzaror_base::detail {

void write_stdout_once(std::string_view text) {
    // One call carries the whole text; only an interrupted or partial write continues it.
    while (!text.empty()) {
        const ssize_t n = ::write(STDOUT_FILENO, text.data(), text.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return;
        }
        text.remove_prefix(static_cast<std::size_t>(n));
    }
}

}  // namespace vizuzaror_base::detail
