/*
 * Appends texts to the default log file or to a given path, and turns a failed append into a
 * console message, so callers receive no error.
 */
#include "log_file_target.hpp"
#include "vizuzaror_base/logging/base_log_builder.hpp"

namespace vizuzaror_base {

namespace {

// A text that could not be appended is lost; the chain says why, on standard output.
void report_append_failure(CrateError error) {
    // The report goes to the console because writing it to the log file could fail again and
    // recurse.
    error = std::move(error).str_back(VIZ_POS_MSG(std::string("append_to_file_result error")));
    BaseLogBuilder::log_message_to_console(error.detailed() + "\n");
}

}  // namespace

void BaseLogBuilder::log_message_to_file(std::string_view text) {
    if (auto written = detail::append_line_to_log_file(text); !written)
        report_append_failure(std::move(written).error());
}

// Owns its text, so the string can be moved on to the append without a copy.
void detail::log_owned_message_to_file(std::string text) {
    if (auto written = detail::append_owned_line_to_log_file(std::move(text)); !written)
        report_append_failure(std::move(written).error());
}

void BaseLogBuilder::log_message_to_specific_file(std::string_view text, std::string_view path) {
    if (auto written = detail::append_line_result(text, path); !written)
        report_append_failure(std::move(written).error());
}

void BaseLogBuilder::log_message_both_file_console(std::string_view text) {
    // The file comes first, so an append failure is printed ahead of the text itself.
    log_message_to_file(text);
    log_message_to_console(text);
}

}  // namespace vizuzaror_base
