/*
 * Keeps log lines in memory, copies each to a file if one is set, and wakes threads waiting for a
 * line. One lock covers the lines and the file path.
 */
#include "audio_server_host/call_log.hpp"

#include <fcntl.h>
#include <unistd.h>

namespace audio_server_host {

void CallLog::append(std::string line) {
    std::lock_guard hold(lock_);
    // The file comes before the list, so a waiter that sees the line can already look for it in
    // the file. A failed open or write still leaves the line in memory.
    if (!file_.empty()) {
        const int fd = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (fd >= 0) {
            const std::string text = line + "\n";
            const ssize_t written = ::write(fd, text.data(), text.size());
            (void)written;
            ::close(fd);
        }
    }
    lines_.push_back(std::move(line));
    appended_.notify_all();
}

std::vector<std::string> CallLog::snapshot() const {
    std::lock_guard hold(lock_);
    return lines_;
}

void CallLog::clear() {
    std::lock_guard hold(lock_);
    lines_.clear();
}

// Lines appended before the call count as well, so clear() first to wait for a new one.
bool CallLog::wait_for_line(std::string_view text, std::chrono::milliseconds timeout) const {
    std::unique_lock hold(lock_);
    return appended_.wait_for(hold, timeout, [&] {
        for (const auto& line : lines_)
            if (line.find(text) != std::string::npos) return true;
        return false;
    });
}

void CallLog::set_file(std::string path) {
    std::lock_guard hold(lock_);
    file_ = std::move(path);
}

}  // namespace audio_server_host
