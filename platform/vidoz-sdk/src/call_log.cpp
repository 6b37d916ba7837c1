#include "call_log.hpp"

#include <fmt/format.h>

#include "vidoz_sdk/vidoz_standin_probe.hpp"

namespace vidoz::standin {

CallLog& CallLog::instance() {
    static CallLog* log = new CallLog();  // used by engine threads until the process ends
    return *log;
}

int record(std::string_view line, int code) {
    CallLog::instance().append(fmt::format("{} -> {}", line, code));
    return code;
}

std::vector<std::string> call_log() { return CallLog::instance().snapshot(); }
void clear_call_log() { CallLog::instance().clear(); }
bool wait_for_call_log_line(const std::string& text, int timeout_ms) {
    return CallLog::instance().wait_for_line(text, std::chrono::milliseconds(timeout_ms));
}

}  // namespace vidoz::standin
