#include "standin_kit/call_log.hpp"

#include <fcntl.h>
#include <unistd.h>

namespace standin_kit {

void CallLog::append(std::string line) {
    std::lock_guard guard(lock_);
    if (!file_.empty()) {
        const int fd = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (fd >= 0) {
            const std::string text = line + "\n";
            const ssize_t written = ::write(fd, text.data(), text.size());
            (void)written;  // a record that cannot be written is left out of the file only
            ::close(fd);
        }
    }
    lines_.push_back(std::move(line));
    appended_.notify_all();
}

std::vector<std::string> CallLog::snapshot() const {
    std::lock_guard guard(lock_);
    return lines_;
}

void CallLog::clear() {
    std::lock_guard guard(lock_);
    lines_.clear();
}

bool CallLog::wait_for_line(std::string_view text, std::chrono::milliseconds timeout) const {
    std::unique_lock guard(lock_);
    return appended_.wait_for(guard, timeout, [&] {
        for (const auto& line : lines_)
            if (line.find(text) != std::string::npos) return true;
        return false;
    });
}

void CallLog::set_file(std::string path) {
    std::lock_guard guard(lock_);
    file_ = std::move(path);
}

std::string CallLog::file() const {
    std::lock_guard guard(lock_);
    return file_;
}

}  // namespace standin_kit
