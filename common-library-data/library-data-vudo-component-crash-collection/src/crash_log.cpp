#include "vudo_crash_collection/crash_log.hpp"

#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>

namespace vudo_crash_collection {

void crash_log(CrashLogLevel, std::string_view message) {
    // One call per message, so that lines of concurrent writers never interleave.
    iovec parts[2] = {{const_cast<char*>(message.data()), message.size()},
                      {const_cast<char*>("\n"), 1}};
    while (writev(STDERR_FILENO, parts, 2) < 0 && errno == EINTR) {
    }
}

}  // namespace vudo_crash_collection
