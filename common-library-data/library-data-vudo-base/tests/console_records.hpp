#pragma once
// The log records in a process's standard output, among whatever else it printed: each record
// is its header line of counters, its JSON block with "time", "file", "proc" and "rank", its
// message and two empty lines.

#include <string>
#include <string_view>
#include <vector>

namespace test_support {

struct ConsoleRecord {
    std::string file;  // the position text: short path, ":" and line
    std::string rank;  // "ERROR", "WARN", "INFO", "DEBUG" or "TRACE"
    std::string message;
};

inline std::string json_value(std::string_view block, std::string_view key) {
    const std::string head = "\"" + std::string(key) + "\": \"";
    const std::size_t at = block.find(head);
    if (at == std::string_view::npos) return "";
    const std::size_t start = at + head.size();
    return std::string(block.substr(start, block.find('"', start) - start));
}

inline std::vector<ConsoleRecord> console_records(std::string_view out) {
    constexpr std::string_view kStart = "global ident: ";
    std::vector<ConsoleRecord> records;
    for (std::size_t at = out.find(kStart); at != std::string_view::npos;) {
        const std::size_t block_end = out.find("\n}\n", at);
        if (block_end == std::string_view::npos) break;
        const std::size_t message_start = block_end + 3;
        const std::size_t message_end = out.find("\n\n\n", message_start);
        const std::string_view block = out.substr(at, block_end - at);
        records.push_back({json_value(block, "file"), json_value(block, "rank"),
                           std::string(out.substr(message_start, message_end - message_start))});
        if (message_end == std::string_view::npos) break;
        at = out.find(kStart, message_end);
    }
    return records;
}

// The records whose message begins with the text.
inline std::vector<ConsoleRecord> records_starting(std::string_view out, std::string_view text) {
    std::vector<ConsoleRecord> found;
    for (auto& record : console_records(out))
        if (record.message.rfind(text, 0) == 0) found.push_back(std::move(record));
    return found;
}

}  // namespace test_support
