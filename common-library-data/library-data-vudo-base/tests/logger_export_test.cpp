#include "vudo_base/logger_export.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "console_records.hpp"
#include "stdout_capture.hpp"
#include "vizuzaror_base/settings/const_value_directory.hpp"
#include "vudo_base/context_pass.hpp"

namespace {

using namespace vudo_base;

const std::uint8_t* bytes(std::string_view text) {
    return reinterpret_cast<const std::uint8_t*>(text.data());
}

// The records of this library's log entries that one call writes on standard output.
template <class Call>
std::vector<test_support::ConsoleRecord> records_of(Call call) {
    test_support::StdoutCapture capture;
    call();
    std::vector<test_support::ConsoleRecord> own;
    for (auto& record : test_support::console_records(capture.finish()))
        if (record.file.find("logger_export.cpp:") != std::string::npos)
            own.push_back(std::move(record));
    return own;
}

TEST(LoggerExport, LevelNumbers) {
    // The process runs at the default maximum level, debug.
    struct Case {
        std::uint64_t level;
        const char* rank;  // null: nothing is written
    };
    const Case cases[] = {{1, "ERROR"}, {2, "WARN"},  {3, "INFO"},  {4, "DEBUG"},
                          {5, nullptr}, {0, "DEBUG"}, {6, "DEBUG"}, {~0ULL, "DEBUG"}};
    for (const auto& c : cases) {
        const std::string text = "number line " + std::to_string(c.level);
        const auto records = records_of([&] {
            logger_export_10_0_print_log_with_level_integer(bytes(text), text.size(), c.level);
        });
        if (!c.rank) {
            EXPECT_TRUE(records.empty()) << c.level;
            continue;
        }
        ASSERT_EQ(records.size(), 1u) << c.level;
        EXPECT_EQ(records[0].rank, c.rank);
        EXPECT_EQ(records[0].message, text);
    }
}

TEST(LoggerExport, LevelNames) {
    struct Case {
        const char* name;
        const char* rank;
    };
    const Case cases[] = {{"INFO", "INFO"},     {"Info", "INFO"}, {"info", "INFO"},
                          {"eRRor", "ERROR"},   {"Warn", "WARN"}, {" info", "DEBUG"},
                          {"warning", "DEBUG"}, {"", "DEBUG"},    {"DEBUG", "DEBUG"}};
    for (const auto& c : cases) {
        const std::string_view name = c.name;
        const auto records = records_of([&] {
            logger_export_10_1_print_log_with_level_string(bytes("named"), 5, bytes(name),
                                                           name.size());
        });
        ASSERT_EQ(records.size(), 1u) << c.name;
        EXPECT_EQ(records[0].rank, c.rank) << c.name;
        EXPECT_EQ(records[0].message, "named");
    }
    EXPECT_TRUE(records_of([] {
                    logger_export_10_1_print_log_with_level_string(bytes("t"), 1, bytes("TRACE"),
                                                                   5);
                }).empty());
}

TEST(LoggerExport, EmptyAndInvalidTexts) {
    const auto empty =
        records_of([] { logger_export_10_0_print_log_with_level_integer(nullptr, 0, 3); });
    ASSERT_EQ(empty.size(), 1u);
    EXPECT_EQ(empty[0].rank, "INFO");
    EXPECT_EQ(empty[0].message, "");

    const std::string bad = "ok \xC3\x28 bad";
    const auto number = records_of(
        [&] { logger_export_10_0_print_log_with_level_integer(bytes(bad), bad.size(), 3); });
    ASSERT_EQ(number.size(), 1u);
    EXPECT_EQ(number[0].rank, "ERROR");
    EXPECT_EQ(number[0].message.rfind(
                  "logger_export_10_0_print_log_with_level_integer error: CrateError, 1:\n", 0),
              0u)
        << number[0].message;
    EXPECT_EQ(number[0].message.find(bad), std::string::npos);
    const auto named = records_of([&] {
        logger_export_10_1_print_log_with_level_string(bytes(bad), bad.size(), bytes("info"), 4);
    });
    ASSERT_EQ(named.size(), 1u);
    EXPECT_EQ(named[0].message.rfind("logger_export_10_1_print_log_with_level_string error: ", 0),
              0u);
    const auto limited = records_of([&] {
        logger_export_12_0_print_log_limited_with_closure(
            bytes(bad), bad.size(),
            &LoggerExportStruct::message_print_with_content_closure::log_warn);
    });
    ASSERT_EQ(limited.size(), 1u);
    EXPECT_EQ(limited[0].rank, "ERROR");
    EXPECT_EQ(limited[0].message.rfind(
                  "logger_export_12_0 print_limited_log_error_with_closure error: ", 0),
              0u);
}

std::int32_t keep_path(void* context, const std::uint8_t* path, std::size_t length) {
    static_cast<std::string*>(context)->assign(reinterpret_cast<const char*>(path), length);
    return 42;
}

TEST(ContextPass, LogDirectoryWithPrefixIsCreatedAndStable) {
    std::string first, second;
    EXPECT_EQ(ContextPassStruct::context_pass_11_1_get_log_directory_path(" externlivetest\t",
                                                                          &first, &keep_path),
              42);
    EXPECT_EQ(ContextPassStruct::context_pass_11_1_get_log_directory_path("externlivetest", &second,
                                                                          &keep_path),
              42);
    EXPECT_EQ(first, second);
    EXPECT_TRUE(std::filesystem::is_directory(first)) << first;
    EXPECT_EQ(std::filesystem::path(first).filename(), "externlivetest");
    EXPECT_EQ(
        std::filesystem::path(first).parent_path(),
        std::filesystem::canonical(vizuzaror_base::ConstValueDirectory::get_log_directory_path()));

    std::string own;
    EXPECT_EQ(ContextPassStruct::context_pass_11_3_get_current_library_or_exec_directory(
                  &own, &keep_path),
              42);
    EXPECT_EQ(own,
              vizuzaror_base::ConstValueDirectory::get_current_library_or_exec_directory_path());
}

}  // namespace
