#include "vudo_crash_collection/crash_log.hpp"

#include <fcntl.h>
#include <limits.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "vizuzaror_base/logging/base_log_builder.hpp"

namespace vudo_crash_collection {

namespace {

constexpr std::string_view kTarget =
    "crate_vudo_component_crash_collection::common::crossed_shared_crash_collection::crash_log";

// The armed log file: the path is written before the flag is raised and not changed while
// raised, so the crash path reads it without a lock.
char g_file[PATH_MAX];
std::atomic<bool> g_file_set{false};

// The text and a line feed in one call; a short write goes on with the rest.
void write_line(int fd, std::string_view text) {
    iovec parts[2] = {{const_cast<char*>(text.data()), text.size()}, {const_cast<char*>("\n"), 1}};
    std::size_t left = text.size() + 1;
    while (left > 0) {
        const ssize_t n = writev(fd, parts, 2);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        left -= static_cast<std::size_t>(n);
        auto done = static_cast<std::size_t>(n);
        for (iovec& part : parts) {
            const std::size_t used = std::min(part.iov_len, done);
            part.iov_base = static_cast<char*>(part.iov_base) + used;
            part.iov_len -= used;
            done -= used;
        }
    }
}

void write_both(std::string_view message) {
    const int fd = ::open(g_file, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0) {
        write_line(fd, message);
        ::close(fd);
    }
    write_line(STDOUT_FILENO, message);
}

}  // namespace

void crash_log(CrashLogLevel level, std::string_view message) {
    using vizuzaror_base::BaseLogBuilder;
    using vizuzaror_base::LogLevel;
    switch (level) {
        case CrashLogLevel::kBoth:
            if (g_file_set.load(std::memory_order_acquire))
                write_both(message);
            else
                BaseLogBuilder::log_message_both_file_console(message);
            return;
        case CrashLogLevel::kError:
            BaseLogBuilder::log_text_record(LogLevel::Error, kTarget, __FILE__, __LINE__, message);
            return;
        case CrashLogLevel::kInfo:
            BaseLogBuilder::log_text_record(LogLevel::Info, kTarget, __FILE__, __LINE__, message);
            return;
    }
}

void crash_log_set_file(std::string_view path) {
    g_file_set.store(false, std::memory_order_release);
    if (path.empty() || path.size() >= sizeof g_file) return;
    std::memcpy(g_file, path.data(), path.size());
    g_file[path.size()] = '\0';
    g_file_set.store(true, std::memory_order_release);
}

}  // namespace vudo_crash_collection
