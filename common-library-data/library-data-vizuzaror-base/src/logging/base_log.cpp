/*
 * Turns each log record into text once and passes that text to the attached sinks in the order
 * they were appended.
 */
#include "vizuzaror_base/logging/base_log.hpp"

#include "vizuzaror_base/logging/base_log_builder.hpp"
#include "vizuzaror_base/logging/base_log_info.hpp"

namespace vizuzaror_base {

// Takes and returns the logger by value, so calls can be nested to build up a chain of sinks.
BaseLog BaseLog::append_log_closure(BaseLog logger, LogClosure sink) {
    logger.m_closures.push_back(std::move(sink));
    return logger;
}

bool BaseLog::enabled(const LogMetadata&) const { return true; }

void BaseLog::log(const LogRecord& record) const {
    std::optional<std::string> text = BaseLogInfo::log_record_text(record);
    // An empty result means the record was filtered out, so no sink sees it.
    if (!text) return;
    for (std::size_t i = 0; i < m_closures.size(); ++i) {
        // The last sink takes the text itself, the others a copy.
        const bool last = i + 1 == m_closures.size();
        CrateResult<void> outcome =
            m_closures[i].closure_call(last ? std::move(*text) : std::string(*text));
        if (outcome) continue;
        // Written directly rather than as a new log record, which would come back into this
        // method; later sinks still run.
        const std::string failure = "log closure_call error: " + outcome.error().detailed();
        BaseLogBuilder::log_message_to_file(failure);
        BaseLogBuilder::log_message_to_console(failure);
    }
}

void BaseLog::flush() const {}

}  // namespace vizuzaror_base
