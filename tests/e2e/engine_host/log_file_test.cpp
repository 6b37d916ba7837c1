// The program's log file: its name in the log directory and the layout of its records.
#include <gtest/gtest.h>

#include <regex>

#include "host_stage.hpp"

namespace {

using engine_host_e2e::HostStage;
using engine_host_e2e::read_file;

// One rendered record: the counter line, the JSON block and the message, then two empty lines.
const std::regex kRecord(
    "global ident: ([0-9]+), global visible ident: ([0-9]+), plugin ident: ([0-9]+), "
    "plugin visible ident: ([0-9]+)\n"
    "\\{\n"
    "    \"time\": \"[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}\\.[0-9]{6}\\+0800\",\n"
    "    \"file\": \"[^\"]+:[0-9]+\",\n"
    "    \"proc\": \"([0-9]+)-[^\"]*engine-host\",\n"
    "    \"rank\": \"(ERROR|WARN|INFO|DEBUG|TRACE)\"\n"
    "\\}\n");

// The program's own log file of the run: "exec.engine-host.<pid>.log.<day>.txt" in the log
// directory (a plug-in's file carries its library's name as well).
std::optional<std::filesystem::path> program_log_file(const HostStage& stage, pid_t pid) {
    const std::regex name("exec\\.engine-host\\." + std::to_string(pid) +
                          "\\.log\\.[0-9]{4}-[0-9]{2}-[0-9]{2}\\.txt");
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(stage.log_directory("host-test")))
        if (std::regex_match(entry.path().filename().string(), name)) found.push_back(entry.path());
    if (found.size() != 1) return std::nullopt;
    return found.front();
}

TEST(LogFile, NamedAfterProgramProcessAndDayWithDesignRecords) {
    HostStage stage;
    const auto run = stage.run(
        {"--process-category=WebClientVerezClient", "--log-level=info", "--console-log=0"});
    ASSERT_EQ(run.exit_code(), 0) << run.out;
    // Without the console sink no record reaches standard output.
    EXPECT_EQ(run.out.find("global ident: "), std::string::npos) << run.out;

    const auto file = program_log_file(stage, run.pid);
    ASSERT_TRUE(file) << run.out;

    const std::string text = read_file(*file);
    std::vector<std::string> messages;
    std::vector<std::string> ranks;
    std::size_t records = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), kRecord);
         it != std::sregex_iterator(); ++it) {
        const auto& match = *it;
        EXPECT_EQ(match[5].str(), std::to_string(run.pid));
        // The program's own counts number its records; the process's counts also take in the
        // records of its plug-ins.
        EXPECT_EQ(match[3].str(), std::to_string(records));
        EXPECT_EQ(match[4].str(), std::to_string(records));
        EXPECT_GE(std::stoull(match[1].str()), records);
        EXPECT_GE(std::stoull(match[2].str()), records);
        const std::size_t start = match.position() + match.length();
        const std::size_t end = text.find("\n\n\n", start);
        ASSERT_NE(end, std::string::npos);
        messages.push_back(text.substr(start, end - start));
        ranks.push_back(match[6].str());
        ++records;
    }
    ASSERT_GE(records, 2u) << text;
    // The intake's record of what the process received: the effective launch parameter and the
    // argument list.
    std::size_t parameter = messages.size();
    for (std::size_t i = 0; i < messages.size() && parameter == messages.size(); ++i)
        if (messages[i].rfind("service launch parameter: ", 0) == 0) parameter = i;
    ASSERT_LT(parameter, messages.size()) << text;
    EXPECT_EQ(ranks[parameter], "INFO");
    EXPECT_NE(
        messages[parameter].find(
            "process_message_category_client_type_data: Some(\n        WebClientVerezClient,"),
        std::string::npos)
        << messages[parameter];
    EXPECT_NE(messages[parameter].find("\ninput parameter:\n"), std::string::npos);
    EXPECT_NE(messages[parameter].find("--log-level=info"), std::string::npos);
    // The dispatcher's records land in the same file, after the intake's.
    const auto find = [&](const std::string& start) {
        for (std::size_t i = 0; i < messages.size(); ++i)
            if (messages[i].rfind(start, 0) == 0) return i;
        return messages.size();
    };
    const std::size_t program_start = find("program start with:\n");
    const std::size_t verez =
        find("ProtoClientInfo_ProtoClientType_WebClientVerezClient switch, return");
    ASSERT_LT(program_start, messages.size()) << text;
    ASSERT_LT(verez, messages.size()) << text;
    EXPECT_LT(parameter, program_start);
    EXPECT_LT(program_start, verez);
    EXPECT_EQ(ranks[program_start], "INFO");
    EXPECT_EQ(ranks[verez], "WARN");
    // Records above the level are left out.
    for (const auto& rank : ranks) EXPECT_TRUE(rank != "DEBUG" && rank != "TRACE") << rank;
}

}  // namespace

namespace {

// The log entry that engine-host exports: a plug-in's text becomes a record of the program's
// log at the plug-in's level, any unknown level at debug, so the log level setting lets it
// through or not; bytes that are not UTF-8 give an error record instead.
TEST(LogFile, PlugInsLogThroughTheProgramsEntry) {
    const std::string printed = "face_mood_11_0_video_python_face_task printed through the host";
    const std::string invalid = "logger_export_10_0_print_log_with_level_integer error: ";
    struct Case {
        std::string log_level;
        std::string plan;
        std::string text;
        bool logged;
    };
    const Case cases[] = {
        {"warn", "face_mood_11_0_video_python_face_task=print:2", printed, true},
        {"warn", "face_mood_11_0_video_python_face_task=print:3", printed, false},
        {"debug", "face_mood_11_0_video_python_face_task=print:9", printed, true},
        {"info", "face_mood_11_0_video_python_face_task=print:9", printed, false},
        {"debug", "face_mood_11_0_video_python_face_task=print:0", printed, true},
        {"error", "face_mood_11_0_video_python_face_task=print-invalid:3", invalid, true},
    };
    for (const auto& c : cases) {
        HostStage stage;
        const auto run = stage.run(
            {"--process-category=WebClientVerezClient", "--log-level=" + c.log_level}, c.plan);
        ASSERT_EQ(run.exit_code(), 0) << run.out;
        EXPECT_EQ(stage.calls(run.pid),
                  std::vector<std::string>{"face_mood_11_0_video_python_face_task(set)"});
        EXPECT_EQ(run.out.find(c.text) != std::string::npos, c.logged)
            << c.log_level << " " << c.plan << "\n"
            << run.out;
    }
}

}  // namespace
