/*
 * Redacts a diagnostic message and passes it to the configured logger or, without one, to standard
 * error.
 */
#include "diagnostic.hpp"

#include <unistd.h>

#include <string>

#include "vizuzaror_base/values/url_userinfo_redaction.hpp"

namespace sentry_standin {

namespace {

std::string_view level_name(sentry_level_t level) {
    switch (level) {
        case SENTRY_LEVEL_DEBUG:
            return "DEBUG";
        case SENTRY_LEVEL_INFO:
            return "INFO";
        case SENTRY_LEVEL_WARNING:
            return "WARN";
        case SENTRY_LEVEL_ERROR:
            return "ERROR";
        case SENTRY_LEVEL_FATAL:
            return "FATAL";
    }
    return "DEBUG";
}

}  // namespace

void Diagnostic::log(sentry_level_t level, std::string_view message) const {
    if (!enabled) return;
    // Done before the branch, so that both outputs get the redacted text.
    const std::string text = vizuzaror_base::redact_url_userinfo(message);
    if (logger) {
        // The text is a local string, so the logger may use the pointer only during the call.
        logger(level, text.data(), text.size(), userdata);
        return;
    }
    const std::string line = "[sentry] " + std::string(level_name(level)) + " " + text + "\n";
    (void)!::write(STDERR_FILENO, line.data(), line.size());
}

}  // namespace sentry_standin
