#include "call_log.hpp"

#include <fstream>

namespace trtc::standin {

CallLog& CallLog::instance() {
    static CallLog* log = new CallLog();  // used by threads until the process ends
    return *log;
}

void CallLog::append(std::string line) {
    std::lock_guard guard(lock_);
    if (!directory_.empty()) {
        std::ofstream file(directory_ + "/trtc-sdk.log", std::ios::app);
        file << line << '\n';
    }
    lines_.push_back(std::move(line));
}

std::vector<std::string> CallLog::snapshot() const {
    std::lock_guard guard(lock_);
    return lines_;
}

void CallLog::clear() {
    std::lock_guard guard(lock_);
    lines_.clear();
}

void CallLog::set_directory(std::string directory) {
    std::lock_guard guard(lock_);
    directory_ = std::move(directory);
}

std::string CallLog::directory() const {
    std::lock_guard guard(lock_);
    return directory_;
}

}  // namespace trtc::standin
