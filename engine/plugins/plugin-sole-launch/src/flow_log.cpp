#include "flow_log.hpp"

namespace sole_launch {

bool FlowLog::passes(vizuzaror_base::LogLevel level) {
    vizuzaror_base::BaseLogBuilder::check_log_init();
    return vizuzaror_base::log_level_passes(level, vizuzaror_base::LogFacade::max_level());
}

void FlowLog::add(std::string& lines, std::string line) {
    const std::lock_guard held(lock_);
    if (!lines.empty()) lines += '\n';
    lines += line;
}

void FlowLog::flush() {
    std::string info;
    std::string error;
    {
        const std::lock_guard held(lock_);
        info.swap(info_);
        error.swap(error_);
    }
    if (!info.empty()) VIZ_LOG_INFO("{}", info);
    if (!error.empty()) VIZ_LOG_ERROR("{}", error);
}

}  // namespace sole_launch
