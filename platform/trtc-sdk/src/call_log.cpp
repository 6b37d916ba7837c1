/*
 * Holds the one log that all clouds share and ties its file to the chosen directory.
 */
#include "call_log.hpp"

namespace trtc::standin {

CallLog& CallLog::instance() {
    static CallLog* log = new CallLog();  // used by threads until the process ends
    return *log;
}

void CallLog::set_directory(std::string directory) {
    std::lock_guard guard(directory_lock_);
    // "/tmp/a" gives "/tmp/a/trtc-sdk.log"; the move comes last because this line still reads
    // directory.
    set_file(directory.empty() ? std::string() : directory + "/trtc-sdk.log");
    directory_ = std::move(directory);
}

std::string CallLog::directory() const {
    std::lock_guard guard(directory_lock_);
    return directory_;
}

}  // namespace trtc::standin
