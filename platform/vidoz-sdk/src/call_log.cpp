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

}  // namespace vidoz::standin
