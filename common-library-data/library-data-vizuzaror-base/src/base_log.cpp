#include "vizuzaror_base/base_log.hpp"

#include "vizuzaror_base/base_log_builder.hpp"
#include "vizuzaror_base/base_log_info.hpp"

namespace vizuzaror_base {

BaseLog BaseLog::append_log_closure(BaseLog logger, LogClosure sink) {
    logger.m_closures.push_back(std::move(sink));
    return logger;
}

bool BaseLog::enabled(const LogMetadata&) const { return true; }

void BaseLog::log(const LogRecord& record) const {
    std::optional<std::string> header = BaseLogInfo::pretty_json_from_log_record(record);
    if (!header) return;
    std::string text = std::move(*header);
    text += '\n';
    text += record.message();
    text += "\n\n";
    for (const LogClosure& sink : m_closures) {
        CrateResult<void> outcome = sink.closure_call(text);
        if (outcome) continue;
        const std::string failure = "log closure_call error: " + outcome.error().detailed();
        BaseLogBuilder::log_message_to_file(failure);
        BaseLogBuilder::log_message_to_console(failure);
    }
}

void BaseLog::flush() const {}

}  // namespace vizuzaror_base
