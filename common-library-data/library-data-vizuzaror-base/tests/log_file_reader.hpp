#pragma once
// Reads a log file back into its records, checking each one's layout: the header line with the
// four counters, the six-line JSON block with "time", "file", "proc" and "rank" in this order, the
// message, and the two empty lines after it.

#include <array>
#include <charconv>
#include <cstdint>
#include <expected>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace test_support {

// One record; its texts point into the file text of its `LogFile`.
struct LogFileRecord {
    std::uint64_t global_ident = 0;
    std::uint64_t global_visible_ident = 0;
    std::uint64_t plugin_ident = 0;
    std::uint64_t plugin_visible_ident = 0;
    std::string time, file, proc, rank;
    std::string_view message;
};

// The file text is shared by every copy, so that the records' messages stay valid.
struct LogFile {
    std::shared_ptr<const std::string> text;
    std::vector<LogFileRecord> records;
};

namespace detail {

// Reads "<label><decimal>" at the front of the text and moves past it.
inline bool read_counter(std::string_view& text, std::string_view label, std::uint64_t& value) {
    if (!text.starts_with(label)) return false;
    text.remove_prefix(label.size());
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end == text.data()) return false;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return true;
}

// The value of the key line `    "<key>": <JSON string>` with "," after all but the last.
inline bool read_key_line(std::string_view line, std::string_view key, bool last,
                          std::string& value) {
    const std::string head = "    \"" + std::string(key) + "\": ";
    if (!line.starts_with(head)) return false;
    line.remove_prefix(head.size());
    if (!last) {
        if (!line.ends_with(',')) return false;
        line.remove_suffix(1);
    }
    if (line.size() < 2 || line.front() != '"' || line.back() != '"') return false;
    const std::string_view inner = line.substr(1, line.size() - 2);
    // Without escapes the JSON string is its own text; with them the JSON reader decodes it.
    if (inner.find_first_of(std::string_view("\\\"\0", 3)) == std::string_view::npos) {
        for (const char c : inner)
            if (static_cast<unsigned char>(c) < 0x20) return false;
        value.assign(inner);
        return true;
    }
    const auto json = nlohmann::json::parse(line, nullptr, false);
    if (json.is_discarded() || !json.is_string()) return false;
    value = json.get<std::string>();
    return true;
}

}  // namespace detail

// The records of a file that holds nothing else; the error quotes where the layout breaks.
inline std::expected<LogFile, std::string> read_log_records(std::string file_text) {
    constexpr std::string_view kEnd = "\n\n\n";
    constexpr std::string_view kStart = "global ident: ";
    constexpr std::array<std::string_view, 4> kKeys = {"time", "file", "proc", "rank"};
    LogFile file{std::make_shared<const std::string>(std::move(file_text)), {}};
    const std::string_view text = *file.text;
    std::size_t at = 0;
    while (at < text.size()) {
        // A record ends at the first empty-line pair that the next record or the file's end
        // follows.
        std::size_t end = text.find(kEnd, at);
        while (end != std::string_view::npos && end + kEnd.size() < text.size() &&
               text.substr(end + kEnd.size(), kStart.size()) != kStart)
            end = text.find(kEnd, end + 1);
        if (end == std::string_view::npos)
            return std::unexpected("no record end after: " + std::string(text.substr(at, 200)));
        const std::string_view record = text.substr(at, end - at);
        at = end + kEnd.size();

        std::array<std::string_view, 7> lines;
        std::size_t from = 0;
        for (auto& line : lines) {
            const std::size_t line_end = record.find('\n', from);
            if (line_end == std::string_view::npos)
                return std::unexpected("short record: " + std::string(record));
            line = record.substr(from, line_end - from);
            from = line_end + 1;
        }
        LogFileRecord parsed;
        std::string_view head = lines[0];
        if (!detail::read_counter(head, "global ident: ", parsed.global_ident) ||
            !detail::read_counter(head, ", global visible ident: ", parsed.global_visible_ident) ||
            !detail::read_counter(head, ", plugin ident: ", parsed.plugin_ident) ||
            !detail::read_counter(head, ", plugin visible ident: ", parsed.plugin_visible_ident) ||
            !head.empty())
            return std::unexpected("bad header: " + std::string(lines[0]));
        if (lines[1] != "{" || lines[6] != "}")
            return std::unexpected("bad block: " + std::string(record));
        std::string* values[] = {&parsed.time, &parsed.file, &parsed.proc, &parsed.rank};
        for (std::size_t k = 0; k < kKeys.size(); ++k)
            if (!detail::read_key_line(lines[k + 2], kKeys[k], k + 1 == kKeys.size(), *values[k]))
                return std::unexpected("bad key line: " + std::string(lines[k + 2]));
        parsed.message = record.substr(from);
        file.records.push_back(std::move(parsed));
    }
    return file;
}

}  // namespace test_support
