#include "call_log.hpp"

#include <fstream>

#include "vidoz_sdk/vidoz_standin_probe.hpp"

namespace vidoz::standin {

CallLog& CallLog::instance() {
    static CallLog* log = new CallLog();  // used by engine threads until the process ends
    return *log;
}

void CallLog::append(std::string line) {
    std::lock_guard guard(lock_);
    if (!file_.empty()) {
        std::ofstream file(file_, std::ios::app);
        file << line << '\n';
    }
    lines_.push_back(std::move(line));
    appended_.notify_all();
}

bool CallLog::wait_for_line(const std::string& text, std::chrono::milliseconds timeout) {
    std::unique_lock guard(lock_);
    return appended_.wait_for(guard, timeout, [&] {
        for (const std::string& line : lines_)
            if (line.find(text) != std::string::npos) return true;
        return false;
    });
}

std::vector<std::string> CallLog::snapshot() const {
    std::lock_guard guard(lock_);
    return lines_;
}

void CallLog::clear() {
    std::lock_guard guard(lock_);
    lines_.clear();
}

void CallLog::set_file(std::string path) {
    std::lock_guard guard(lock_);
    file_ = std::move(path);
}

std::vector<std::string> call_log() { return CallLog::instance().snapshot(); }
void clear_call_log() { CallLog::instance().clear(); }
bool wait_for_call_log_line(const std::string& text, int timeout_ms) {
    return CallLog::instance().wait_for_line(text, std::chrono::milliseconds(timeout_ms));
}

}  // namespace vidoz::standin
