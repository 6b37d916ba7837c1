// The record renderer against the general JSON writer: the header line and the JSON block it
// writes straight into its buffer are, byte for byte, the text made by building the JSON object
// and writing it pretty, for plain texts, escapes, non-ASCII texts and texts that are not UTF-8.
#include "vizuzaror_base/logging/log_record_text.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

#include "vizuzaror_base/texts/json_text.hpp"

namespace {

using vizuzaror_base::LogRecordFields;
using vizuzaror_base::LogRecordText;

// The head as the logger made it from a JSON object.
std::string head_through_json_object(const LogRecordFields& fields) {
    nlohmann::ordered_json block = nlohmann::ordered_json::object();
    block["time"] = std::string(fields.time);
    block["file"] = std::string(fields.file);
    block["proc"] = std::string(fields.proc);
    block["rank"] = std::string(fields.rank);
    const auto json = vizuzaror_base::pretty_string(block);
    return fmt::format(
        "global ident: {}, global visible ident: {}, plugin ident: {}, plugin visible ident: "
        "{}\n{}",
        fields.ident.global_ident, fields.ident.global_visible_ident, fields.ident.plugin_ident,
        fields.ident.plugin_visible_ident, json ? *json : json.error().compact());
}

constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

struct RecordCase {
    const char* name;
    LogRecordFields fields;
};

const RecordCase kCases[] = {
    {"plain",
     {{0, 0, 0, 0},
      "2024-05-01T12:34:56.123456+0800",
      "engine/host/src/main.cpp:12",
      "4242-main-4242-engine-host",
      "INFO"}},
    {"large counters", {{kMax, kMax - 1, 1234567890123, 7}, "t", "f:0", "p", "ERROR"}},
    {"empty texts", {{1, 2, 3, 4}, "", ":0", "", ""}},
    {"quotes and back-slashes",
     {{5, 5, 5, 5}, "\"t\"", "C:\\src\\\"x\".cpp:1", "1-\\\\-2", "WARN"}},
    {"short escapes", {{6, 6, 6, 6}, "a\bb\fc\nd\re\tf", "x\n:3", "\t", "DEBUG"}},
    {"other control bytes",
     {{7, 7, 7, 7}, std::string_view("\x00\x01\x1f", 3), "\x0b\x1e:9", "del \x7f kept", "TRACE"}},
    {"non-ASCII",
     {{8, 8, 8, 8},
      "caf\xc3\xa9",
      "src/\xe4\xb8\xad\xe6\x96\x87.cpp:4",
      "9-\xf0\x9f\x98\x80-\xe2\x80\xa8-exe",
      "INFO"}},
    {"time not UTF-8", {{9, 9, 9, 9}, "\xc3", "f:1", "p", "INFO"}},
    {"file with a lone continuation byte", {{10, 9, 10, 9}, "t", "src/\x80.cpp:1", "p", "INFO"}},
    {"proc cut inside a character", {{11, 10, 11, 10}, "t", "f:1", "1-run-\xe4\xb8-2-exe", "INFO"}},
    {"overlong form", {{12, 11, 12, 11}, "t", "f:1", "\xc0\x80", "INFO"}},
    {"surrogate", {{13, 12, 13, 12}, "t", "f:1", "p", "\xed\xa0\x80"}},
    {"above U+10FFFF", {{14, 13, 14, 13}, "\xf4\x90\x80\x80", "f:1", "p", "INFO"}},
};

TEST(LogRecordText, HeadIsTheJsonObjectsPrettyTextByteForByte) {
    for (const RecordCase& c : kCases) {
        std::string head = "kept before ";
        LogRecordText::append_head(head, c.fields);
        EXPECT_EQ(head, "kept before " + head_through_json_object(c.fields)) << c.name;
    }
}

TEST(LogRecordText, LongTextsMatchWhereverTheirSpecialBytesFall) {
    // Plain bytes are skipped a word of eight at a time: each byte that is escaped, starts a
    // character or breaks one, and the plain bytes next to them in value, at every position of the
    // last three words of a text.
    const std::string_view kBytes[] = {"\"",
                                       "\\",
                                       "\n",
                                       std::string_view("\0", 1),
                                       "\x1f",
                                       " ",
                                       "!",
                                       "#",
                                       "[",
                                       "]",
                                       "\x7f",
                                       "\xc3\xa9",
                                       "\xe4\xb8\xad",
                                       "\xf0\x9f\x98\x80",
                                       "\x80",
                                       "\xc3",
                                       "\xed\xa0\x80"};
    // The longer texts do not fit the renderer's buffer on the stack.
    for (const std::size_t length : {24, 400}) {
        for (const std::string_view bytes : kBytes) {
            for (std::size_t at = 0; at <= 24; ++at) {
                std::string text(length, 'a');
                text.insert(length - at, bytes);
                const LogRecordFields fields{{1, 2, 3, 4}, text, "src/file.cpp:1", text, "INFO"};
                std::string head;
                LogRecordText::append_head(head, fields);
                EXPECT_EQ(head, head_through_json_object(fields))
                    << "byte " << static_cast<int>(static_cast<unsigned char>(bytes[0])) << " at "
                    << length - at << " of " << length;
            }
        }
    }
}

TEST(LogRecordText, RecordTextIsHeadMessageAndTwoLineFeedsWithRoomForTheFileLineFeed) {
    for (const RecordCase& c : kCases) {
        for (const std::string message : {"", "one line", "two\nlines \xe4\xb8\xad \"q\""}) {
            const auto args = fmt::make_format_args(message);
            const vizuzaror_base::LogRecord record(vizuzaror_base::LogLevel::Info, "", "f", 1, "{}",
                                                   args);
            const std::string text = LogRecordText::record_text(c.fields, record);
            EXPECT_EQ(text, head_through_json_object(c.fields) + "\n" + message + "\n\n") << c.name;
            EXPECT_GT(text.capacity(), text.size()) << c.name;
        }
    }
}

}  // namespace
