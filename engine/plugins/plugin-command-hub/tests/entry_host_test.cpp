// The command hub's small entries across the proxy stubs: command-hub-entry-host beside a copy of
// the plug-in, in a data root of its own, with the capture status setting of each case.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.hpp"
#include "protoc_decode.hpp"
#include "test_process.hpp"

namespace {

std::string engine_host_e2e_read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

test_support::ProcessOutput run_host(const std::string& scenario,
                                     const std::vector<std::string>& settings = {},
                                     const std::string& host = ENTRY_HOST,
                                     const std::vector<std::string>& arguments = {}) {
    const auto root = std::filesystem::path(::testing::TempDir()) /
                      ("entry-" + scenario + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        if (std::string(*e).rfind("VIDEO_CAPTURE_AUTHORIZATION_STATUS=", 0) != 0)
            env.emplace_back(*e);
    }
    env.push_back("VIRAV_DATA_ROOT=" + root.string());
    env.insert(env.end(), settings.begin(), settings.end());
    std::vector<std::string> argv = {host, "--scenario=" + scenario, "--log-level=info"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    auto out = test_support::run_capture(argv, &env);
    std::filesystem::remove_all(root);
    return out;
}

// True means stopped: never recorded gives false, a second record of 7 is no error, negative
// identifiers are kept like others, and a null out pointer is refused.
TEST(CommandHubEntries, StoppedClassSoundsAreRecordedOnceAndFound) {
    const auto run = run_host("sounds");
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.out;
    std::string answers;
    for (std::size_t at = 0, end; (end = run.out.find('\n', at)) != std::string::npos;
         at = end + 1) {
        const std::string line = run.out.substr(at, end - at);
        if (line.rfind("17_", 0) == 0) answers += line + "\n";
    }
    EXPECT_EQ(answers,
              "17_1 7: 0 not stopped\n"
              "17_0 7: 0\n"
              "17_0 7: 0\n"
              "17_1 7: 0 stopped\n"
              "17_1 8: 0 not stopped\n"
              "17_0 -3: 0\n"
              "17_1 -3: 0 stopped\n"
              "17_1 3: 0 not stopped\n"
              "17_1 null: -1\n");
    EXPECT_EQ(test_support::count_of(run.out, "sound id already stopped, not playable: true, "), 2u)
        << run.out;
    EXPECT_EQ(
        test_support::count_of(run.out, "sound id already stopped, not playable: true, ident: 7\n"),
        1u)
        << run.out;
    EXPECT_EQ(test_support::count_of(
                  run.out, "plugin_n_command_hub_17_1_class_sound_ident_playable error: "),
              1u)
        << run.out;
}

struct CaptureCase {
    std::string name;
    std::vector<std::string> settings;
    std::string answer;
    std::string status_log;
};

void PrintTo(const CaptureCase& c, std::ostream* out) { *out << c.name; }

class CaptureAccess : public testing::TestWithParam<CaptureCase> {};

TEST_P(CaptureAccess, NullIsRefusedAndOnlyAuthorizedGivesAccess) {
    const CaptureCase& c = GetParam();
    const auto run = run_host("capture", c.settings);
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.out;
    EXPECT_NE(run.out.find("50_0 null stub: 0\n50_0 null: -15\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("50_0: 0 " + c.answer + "\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(c.status_log), std::string::npos) << run.out;
    // The null call queries nothing: one status line for the one query.
    EXPECT_EQ(test_support::count_of(run.out, "apple video access status"), 1u) << run.out;
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, CaptureAccess,
    testing::Values(CaptureCase{"Unset", {}, "access", "apple video access status: authorized\n"},
                    CaptureCase{"Authorized",
                                {"VIDEO_CAPTURE_AUTHORIZATION_STATUS=3"},
                                "access",
                                "apple video access status: authorized\n"},
                    CaptureCase{"NotDetermined",
                                {"VIDEO_CAPTURE_AUTHORIZATION_STATUS=0"},
                                "no access",
                                "apple video access status: notDetermined\n"},
                    CaptureCase{"Restricted",
                                {"VIDEO_CAPTURE_AUTHORIZATION_STATUS=restricted"},
                                "no access",
                                "apple video access status: restricted\n"},
                    CaptureCase{"Denied",
                                {"VIDEO_CAPTURE_AUTHORIZATION_STATUS=denied"},
                                "no access",
                                "apple video access status: denied\n"},
                    CaptureCase{
                        "Unreadable",
                        {"VIDEO_CAPTURE_AUTHORIZATION_STATUS=granted"},
                        "no access",
                        "apple video access status error: video capture authorization status "
                        "unreadable: granted"}),
    [](const testing::TestParamInfo<CaptureCase>& info) { return info.param.name; });

// The call lines of the images scenario by label: result, width, height, bytes, replies, first
// bytes in memory and whether all pixels are equal.
struct ImageLine {
    int result = 0;
    long width = 0;
    long height = 0;
    long bytes = 0;
    int replies = 0;
    std::string first;
    bool equal = false;
};

std::map<std::string, ImageLine> image_lines(const std::string& out) {
    static const std::regex line(
        R"(^([a-z0-9 ]+): (-?\d+) (\d+)x(\d+) bytes (\d+) replies (\d+) first ([0-9A-F]*) equal ([01])$)",
        std::regex::ECMAScript | std::regex::multiline);
    std::map<std::string, ImageLine> lines;
    for (std::sregex_iterator at(out.begin(), out.end(), line), end; at != end; ++at) {
        const auto& m = *at;
        lines[m[1]] = ImageLine{std::stoi(m[2]), std::stol(m[3]), std::stol(m[4]),
                                std::stol(m[5]), std::stoi(m[6]), m[7],
                                m[8] == "1"};
    }
    return lines;
}

struct ImageCase {
    std::string label;
    int result;
    long min_width, max_width, min_height, max_height;
};

// A new identifier's first image has its maxima (64 at least); the same identifier continues its
// sequence whatever the maxima of later calls: sides step down by 1 to 7. A refused reply still
// steps the sequence; refused maxima and a null out pointer make no generator, so the next call
// of that identifier starts one.
TEST(CommandHubRandomImages, SequencesStartAtTheirMaximaAndRefusalsAllocateNothing) {
    const auto run = run_host("images");
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.out;
    EXPECT_NE(run.out.find("stub 11_1: 100x200 bytes 80000 first FF"), std::string::npos)
        << run.out;
    const auto lines = image_lines(run.out);
    const ImageCase made[] = {
        {"first", 0, 100, 100, 200, 200},
        {"second", 0, 93, 99, 193, 199},
        {"small", 0, 64, 64, 64, 64},
        {"refused reply", -1, 64, 64, 64, 64},
        {"after refused", 0, 57, 63, 57, 63},
        {"after huge", 0, 100, 100, 200, 200},
        {"after null out", 0, 100, 100, 100, 100},
        {"at 8192", 0, 8192, 8192, 64, 64},
    };
    for (const auto& c : made) {
        SCOPED_TRACE(c.label);
        ASSERT_EQ(lines.count(c.label), 1u) << run.out;
        const ImageLine& l = lines.at(c.label);
        EXPECT_EQ(l.result, c.result);
        EXPECT_GE(l.width, c.min_width);
        EXPECT_LE(l.width, c.max_width);
        EXPECT_GE(l.height, c.min_height);
        EXPECT_LE(l.height, c.max_height);
        EXPECT_EQ(l.bytes, l.width * l.height * 4);
        EXPECT_EQ(l.replies, 1);
        EXPECT_EQ(l.first.substr(0, 2), "FF");
        EXPECT_TRUE(l.equal);
    }
    for (const std::string refused : {"huge", "null out", "above 8192"}) {
        SCOPED_TRACE(refused);
        ASSERT_EQ(lines.count(refused), 1u) << run.out;
        const ImageLine& l = lines.at(refused);
        EXPECT_EQ(l.result, -1);
        EXPECT_EQ(l.replies, 0);
        EXPECT_EQ(l.width, 0);
        EXPECT_EQ(l.height, 0);
    }
    EXPECT_NE(run.out.find("i_set_string_closure error: 5"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("max size above 8192: 1099511627776 x 1099511627776"), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("out_width is null"), std::string::npos) << run.out;
    // Hue phase 0 (red 255, green 128, blue 128) comes after each wrap of the phase.
    static const std::regex zero(R"(phase zero images: ([1-9]\d*)\n)");
    EXPECT_TRUE(std::regex_search(run.out, zero)) << run.out;
}

// The reply bytes of the host's line that starts with `prefix`, as hex; nullopt without that
// line.
std::optional<std::string> hex_after(const std::string& out, const std::string& prefix) {
    const std::size_t at = out.find("\n" + prefix);
    if (at == std::string::npos) return std::nullopt;
    const std::size_t from = at + 1 + prefix.size();
    return out.substr(from, out.find('\n', from) - from);
}

std::string decoded_response(const std::string& hex) {
    return protoc_decode_hex(hex,
                             "command.module_live_custom_private.to_shared_memory_client."
                             "command_to_shared_memory_client.CommandToSharedMemoryClientResponse",
                             "proto_google_orrin/command/module_live_custom_private/"
                             "to_shared_memory_client/command_to_shared_memory_client.proto");
}

// Each part occurs after the one before it.
void expect_in_order(const std::string& decoded, const std::vector<std::string>& parts) {
    std::size_t after = 0;
    for (const auto& part : parts) {
        const std::size_t found = decoded.find(part, after);
        ASSERT_NE(found, std::string::npos) << part << "\n" << decoded;
        after = found + part.size();
    }
}

struct MemoryCase {
    std::string label;
    int result;
    int replies;
    std::vector<std::string> decoded_has;
    std::vector<std::string> decoded_lacks = {};
};

// The shared-memory client commands with no frame store beside the host: the replies, read back
// by protoc, answer the debug command themselves and carry each frame store call's -1 as a failed
// response (the entry answering 0); a refused reply, a null request and undecodable bytes are the
// entry's failures.
TEST(CommandHubMemoryClient, RepliesDecodeWithProtocAndAMissingFrameStoreIsAFailedResponse) {
    const auto run = run_host("memory");
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.out;
    const std::string ident_text = ", ident: ProtoSharedMemoryIdent {";
    const MemoryCase cases[] = {
        {"empty",
         0,
         1,
         {"a_debug_message_10_response {", "success_shared_memory_10_response {"},
         {"debug_message_append"}},
        {"debug without input",
         0,
         1,
         {"success_shared_memory_10_response {"},
         {"debug_message_append"}},
        {"debug x", 0, 1, {"debug_message_append: \"native_memory_client append message: x\""}},
        {"alloc",
         0,
         1,
         {"a_alloc_shared_memory_11_response {", "failed_shared_memory_11_response {",
          "error_message: \"plugin_r_frame_store_12_0_shared_memory_writer_insert result: -1\""}},
        {"remove",
         0,
         1,
         {"failed_shared_memory_12_response {",
          "error_message: \"plugin_r_frame_store_12_1_shared_memory_writer_remove result: -1\""}},
        {"capture all",
         0,
         1,
         {"failed_shared_memory_13_response {",
          "plugin_r_frame_store_12_5_shared_memory_writer_ident_vector_filled error: -1"}},
        {"capture three",
         0,
         1,
         {"success_shared_memory_13_response {", "instance_index: 1", "instance_index: 2",
          "instance_index: 3",
          "plugin_r_frame_store_12_3_shared_memory_writer_read_data error: -1"}},
        {"reply refuses", -1, 1, {"native_memory_client append message: x"}},
        {"null request", -1, 0, {}},
        {"undecodable", -1, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const auto hex = hex_after(run.out, c.label + ": " + std::to_string(c.result) +
                                                " replies " + std::to_string(c.replies) + " hex ");
        ASSERT_TRUE(hex) << run.out;
        if (c.replies == 0) {
            EXPECT_EQ(*hex, "");
            continue;
        }
        const std::string decoded = decoded_response(*hex);
        // In the order given: the three identifiers' elements come back in request order.
        expect_in_order(decoded, c.decoded_has);
        for (const auto& part : c.decoded_lacks)
            EXPECT_EQ(decoded.find(part), std::string::npos) << part << "\n" << decoded;
    }
    EXPECT_NE(run.out.find("i_set_proto_closure error: 5"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("request is null"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("proto decode error: "), std::string::npos) << run.out;
}

// Beside the real frame store: an allocation gives new reader information and a second one the
// existing channel's; written frames come back as PNGs that pngcheck passes; a capture of three
// identifiers whose second has no channel gives three elements in order, the second with the
// frame store's error; a capture of everything lists the channels held, before and after a
// removal.
TEST(CommandHubMemoryClient, TheFrameStoreAnswersAllocationsCapturesAndRemovals) {
    test_support::ScratchDirectory pngs;
    const auto run =
        run_host("memory-store", {}, STORE_ENTRY_HOST, {"--png-directory=" + pngs.path()});
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.out;
    EXPECT_NE(run.out.find("\nwrite 1: 0\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\nwrite 3: 0\n"), std::string::npos) << run.out;
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"alloc 1", {"success_shared_memory_11_response {", "new_reader_necessary_info {"}},
        {"alloc 1 again", {"success_shared_memory_11_response {", "already_exist_info {"}},
        {"alloc 3", {"new_reader_necessary_info {"}},
        {"capture three",
         {"success_shared_memory_13_response {", "instance_index: 1",
          "proto_image_png_with_rotation_buffer {", "instance_index: 2",
          "error_message: \"generate_png_response_element_with_ident error: ", "instance_index: 3",
          "proto_image_png_with_rotation_buffer {"}},
        {"capture all", {"instance_index: 1", "instance_index: 3"}},
        {"remove 1", {"success_shared_memory_12_response {"}},
        {"capture after remove", {"instance_index: 3"}},
    };
    for (const auto& [label, parts] : cases) {
        SCOPED_TRACE(label);
        const auto hex = hex_after(run.out, label + ": 0 replies 1 hex ");
        ASSERT_TRUE(hex) << run.out;
        const std::string decoded = decoded_response(*hex);
        expect_in_order(decoded, parts);
        if (label == "capture all" || label == "capture after remove") {
            EXPECT_EQ(test_support::count_of(decoded, "image_png_vec_result {"),
                      label == "capture all" ? 2u : 1u)
                << decoded;
        }
        if (label == "capture three") {
            EXPECT_EQ(test_support::count_of(decoded, "image_png_vec_result {"), 3u) << decoded;
        }
    }
    for (const std::string element : {"element-1.png", "element-3.png"}) {
        const auto checked = test_support::run_command("pngcheck " + (pngs / element) + " 2>&1");
        EXPECT_NE(checked.find("OK: "), std::string::npos) << checked;
        EXPECT_NE(checked.find("(32x16, 32-bit RGB+alpha"), std::string::npos) << checked;
    }
    EXPECT_FALSE(std::filesystem::exists(pngs / "element-2.png"));
}

// The reader information of an allocation made through 11_0 opens in another process, which
// follows the frames written to the channel to the last one, none torn.
TEST(CommandHubMemoryClient, AnAllocationsReaderInformationOpensInAnotherProcess) {
    test_support::ScratchDirectory root;
    // NOLINTNEXTLINE(concurrency-mt-unsafe): the test runs no other thread; its children inherit.
    ::setenv("VIRAV_DATA_ROOT", root.path().c_str(), 1);
    shm_test::ChildProcess host({STORE_ENTRY_HOST, "--scenario=memory-reader"});
    const auto reader_line = host.read_line_starting("reader ");
    ASSERT_TRUE(reader_line);
    shm_test::ChildProcess reader({RENDER_VIEW_READER, reader_line->substr(7), "30"});
    ASSERT_EQ(reader.read_line_starting("ready"), "ready");
    host.write_line("go");
    ASSERT_EQ(host.read_line_starting("written"), "written");
    const auto summary = reader.read_line_starting("reads ");
    ASSERT_TRUE(summary);
    EXPECT_NE(summary->find(" bad 0 backwards 0 last 30"), std::string::npos) << *summary;
    EXPECT_EQ(reader.wait(), 0);
    host.close_input();
    EXPECT_EQ(host.wait(), 0);
    ::unsetenv("VIRAV_DATA_ROOT");  // NOLINT(concurrency-mt-unsafe): as at its setting
}

// The processing permission goes to the live plug-in of the message's engine: beside the Vidoz
// and Tencent adapter fixtures (which log their calls) those two are reached with the buffer
// unchanged, an empty buffer being the Vidoz default; the Zgo and Volcano plug-ins are missing,
// and bytes that do not decode or a null buffer reach nobody.
TEST(CommandHubEntries, ThePermissionGoesToTheLivePlugInOfItsEngine) {
    test_support::ScratchDirectory stage;
    namespace fs = std::filesystem;
    const fs::path host = fs::path(stage.path()) / fs::path(ENTRY_HOST).filename();
    fs::copy_file(ENTRY_HOST, host);
    fs::copy_file(fs::path(ENTRY_HOST).parent_path() / PLUGIN_FILE,
                  fs::path(stage.path()) / PLUGIN_FILE);
    for (const std::string library : {"plugin-vidoz-adapter", "plugin-trtc-adapter"}) {
        const std::string file = "lib" + library + "-" VIRAV_TARGET_TRIPLE VIRAV_SHARED_SUFFIX;
        fs::copy_file(fs::path(ENGINE_HOST_FIXTURE_DIR) / file, fs::path(stage.path()) / file);
    }
    const std::string call_log = stage / "calls.txt";
    const auto run = run_host("allow", {"VIRAV_FIXTURE_CALL_LOG=" + call_log}, host.string());
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.out;
    for (const std::string line :
         {"allow vidoz: 0\n", "allow tencent: 0\n", "allow zgo: -1\n", "allow volcano: -1\n",
          "allow empty: 0\n", "allow undecodable: -1\n", "allow null: -1\n"})
        EXPECT_NE(run.out.find("\n" + line), std::string::npos) << line << run.out;
    EXPECT_NE(run.out.find("allow_process_video_buffer error: -1"), std::string::npos) << run.out;
    std::string calls;
    std::istringstream lines(engine_host_e2e_read(call_log));
    for (std::string line; std::getline(lines, line);) {
        if (line.find("_20_0_allow_process_video_buffer") != std::string::npos)
            calls += line.substr(line.find(' ') + 1) + "\n";
    }
    EXPECT_EQ(calls,
              // The stub call that opens the library: an empty buffer.
              "vidoz_adapter_20_0_allow_process_video_buffer(null,0)\n"
              "vidoz_adapter_20_0_allow_process_video_buffer(set,2)\n"
              "trtc_adapter_20_0_allow_process_video_buffer(set,2)\n"
              "vidoz_adapter_20_0_allow_process_video_buffer(null,0)\n");
}

TEST(CommandHubEntries, TheCrashEntryEndsTheCallerBySigill) {
    const auto run = run_host("crash");
    ASSERT_TRUE(WIFSIGNALED(run.status)) << run.status << "\n" << run.out;
    EXPECT_EQ(WTERMSIG(run.status), SIGILL);
    EXPECT_NE(run.out.find("10_7 calling\n"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("10_7 returned"), std::string::npos) << run.out;
}

}  // namespace
