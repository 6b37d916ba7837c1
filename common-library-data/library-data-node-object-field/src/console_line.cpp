#include "node_object_field/console_line.hpp"

#include <unistd.h>

#include <cerrno>
#include <string>

namespace node_object_field {

bool write_console_line(int descriptor, std::string_view text) {
    std::string line;
    line.reserve(text.size() + 1);
    line.append(text);
    line.push_back('\n');
    for (;;) {
        const ssize_t written = ::write(descriptor, line.data(), line.size());
        if (written >= 0) return static_cast<std::size_t>(written) == line.size();
        if (errno != EINTR) return false;
    }
}

}  // namespace node_object_field
