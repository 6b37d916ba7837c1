#pragma once
// The bytes of one rendered log record, written straight into one buffer: the header line with
// the four counters, the JSON block of the record's time, position, process and level, then the
// message and its closing line feeds. The four texts are escaped as they are copied; no JSON
// value is built. A text that is not UTF-8 makes the block the JSON writer's error in its compact
// form, as it does for any value that writer refuses.

#include <string>
#include <string_view>

#include "vizuzaror_base/logging/log_record.hpp"
#include "vizuzaror_base/logging/logger_ident.hpp"

namespace vizuzaror_base {

// What one record shows besides its message.
struct LogRecordFields {
    LoggerIdentValues ident;
    std::string_view time;
    std::string_view file;  // the position text: short file path, ":" and the line
    std::string_view proc;
    std::string_view rank;
};

struct LogRecordText {
    // Appends the header line, a line feed and the JSON block (no line feed after its "}").
    static void append_head(std::string& out, const LogRecordFields& fields);

    // The head, a line feed, the record's message and two line feeds, in one buffer that mostly
    // has room for one more byte, the line feed the file writer adds.
    static std::string record_text(const LogRecordFields& fields, const LogRecord& record);
};

}  // namespace vizuzaror_base
