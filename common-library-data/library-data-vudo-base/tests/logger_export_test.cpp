#include "vudo_base/logger_export.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "stdout_capture.hpp"
#include "vizuzaror_base/const_value_directory.hpp"
#include "vudo_base/context_pass.hpp"

namespace {

using namespace vudo_base;

const std::uint8_t* bytes(std::string_view text) {
    return reinterpret_cast<const std::uint8_t*>(text.data());
}

// The records that one call writes on standard output, from the first one on (the settings it
// resolves first may print their report before it); empty when it writes none.
template <class Call>
std::string output_of(Call call) {
    test_support::StdoutCapture capture;
    call();
    const std::string out = capture.finish();
    const std::size_t target =
        out.find(std::string("] ") + std::string(LoggerExportStruct::kTarget));
    if (target == std::string::npos) return "";
    return out.substr(out.rfind('[', target));
}

TEST(LoggerExport, LevelNumbers) {
    // The process runs at the default maximum level, debug.
    struct Case {
        std::uint64_t level;
        const char* tag;  // null: nothing is written
    };
    const Case cases[] = {{1, "[Error]"}, {2, "[Warn]"},  {3, "[Info]"},  {4, "[Debug]"},
                          {5, nullptr},   {0, "[Debug]"}, {6, "[Debug]"}, {~0ULL, "[Debug]"}};
    for (const auto& c : cases) {
        const std::string text = "number line " + std::to_string(c.level);
        const std::string out = output_of([&] {
            logger_export_10_0_print_log_with_level_integer(bytes(text), text.size(), c.level);
        });
        if (!c.tag) {
            EXPECT_EQ(out, "") << c.level;
            continue;
        }
        EXPECT_EQ(out.rfind(c.tag, 0), 0u) << out;
        EXPECT_NE(out.find("logger_export.cpp:"), std::string::npos) << out;
        EXPECT_EQ(out.substr(out.size() - text.size() - 3), ", " + text + "\n") << out;
    }
}

TEST(LoggerExport, LevelNames) {
    struct Case {
        const char* name;
        const char* tag;
    };
    const Case cases[] = {{"INFO", "[Info]"},     {"Info", "[Info]"}, {"info", "[Info]"},
                          {"eRRor", "[Error]"},   {"Warn", "[Warn]"}, {" info", "[Debug]"},
                          {"warning", "[Debug]"}, {"", "[Debug]"},    {"DEBUG", "[Debug]"}};
    for (const auto& c : cases) {
        const std::string_view name = c.name;
        const std::string out = output_of([&] {
            logger_export_10_1_print_log_with_level_string(bytes("named"), 5, bytes(name),
                                                           name.size());
        });
        EXPECT_EQ(out.rfind(c.tag, 0), 0u) << c.name << ": " << out;
    }
    const std::string trace = output_of(
        [] { logger_export_10_1_print_log_with_level_string(bytes("t"), 1, bytes("TRACE"), 5); });
    EXPECT_EQ(trace, "");
}

TEST(LoggerExport, EmptyAndInvalidTexts) {
    const std::string empty =
        output_of([] { logger_export_10_0_print_log_with_level_integer(nullptr, 0, 3); });
    EXPECT_EQ(empty.rfind("[Info]", 0), 0u) << empty;
    EXPECT_EQ(empty.substr(empty.size() - 3), ", \n") << empty;

    const std::string bad = "ok \xC3\x28 bad";
    const std::string out = output_of(
        [&] { logger_export_10_0_print_log_with_level_integer(bytes(bad), bad.size(), 3); });
    EXPECT_EQ(out.rfind("[Error]", 0), 0u) << out;
    EXPECT_NE(out.find("logger_export_10_0_print_log_with_level_integer error: CrateError, 1:\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("ok \xC3\x28 bad"), std::string::npos) << out;
    const std::string named = output_of([&] {
        logger_export_10_1_print_log_with_level_string(bytes(bad), bad.size(), bytes("info"), 4);
    });
    EXPECT_NE(named.find("logger_export_10_1_print_log_with_level_string error: "),
              std::string::npos)
        << named;
    const std::string limited = output_of([&] {
        logger_export_12_0_print_log_limited_with_closure(
            bytes(bad), bad.size(),
            &LoggerExportStruct::message_print_with_content_closure::log_warn);
    });
    EXPECT_NE(limited.find("logger_export_12_0 print_limited_log_error_with_closure error: "),
              std::string::npos)
        << limited;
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
