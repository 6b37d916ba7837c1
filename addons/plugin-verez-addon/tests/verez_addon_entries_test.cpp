// The add-on's C entries in a host beside the relay's double: creation and its failures, the
// relay's registration, sending and echo, streams from several relay threads, the plug-in entries
// and the log levels. The add-on's settings are kept per process, so each test that creates it
// runs in a fresh process of this program.

#include "verez_addon/verez_addon_entries.hpp"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "fresh_process.hpp"
#include "vizuzaror_base/settings/context_log_settings.hpp"
#include "vizuzaror_base/settings/context_root_directory.hpp"
#include "vudo_base/plugin_entry_points.hpp"
#include "vudo_crash_collection/context_crash_version_info.hpp"
#include "vudo_crash_collection/crash_catcher_center.hpp"

// The registry hand-over entry that VUDO_DECLARE_PLUGIN defines.
extern "C" std::int32_t plugin_c_verez_addon_09_0_set_env_ref(void* registry);

namespace {

namespace fs = std::filesystem;

const std::uint8_t* bytes_of(std::string_view text) {
    return reinterpret_cast<const std::uint8_t*>(text.data());
}

std::string read_file(const fs::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A root of the test's own below the build tree, the default data root of this process and the
// double's record file inside it; the double writes `port` when one is given.
class VerezAddonEntries : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = fs::path(VEREZ_TEST_ROOT) /
                ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(root_);
        fs::create_directories(root_);
        // NOLINTBEGIN(concurrency-mt-unsafe): no other thread reads the environment meanwhile.
        setenv("VIRAV_DATA_ROOT", root_.c_str(), 1);
        setenv("VEREZ_RELAY_DOUBLE_RECORD", record_path().c_str(), 1);
        unsetenv("VEREZ_RELAY_DOUBLE_PORT");
        // NOLINTEND(concurrency-mt-unsafe)
    }

    static void plan_port(const char* port) {
        // NOLINTNEXTLINE(concurrency-mt-unsafe): no other thread reads the environment meanwhile.
        setenv("VEREZ_RELAY_DOUBLE_PORT", port, 1);
    }

    std::int32_t create(std::string_view level, std::uint16_t* port) const {
        const std::string directory = root_.string();
        const std::string versions = "node:20.20.2;chrome:120";
        return plugin_g_verez_addon_10_0_create_node_plugin_once(
            bytes_of(directory), directory.size(), bytes_of(level), level.size(),
            bytes_of(versions), versions.size(), port);
    }

    fs::path record_path() const { return root_ / "relay-record.jsonl"; }
    std::string records() const { return read_file(record_path()); }

    // The text of every log file below the root.
    std::string logs() const {
        std::string text;
        for (const auto& entry : fs::recursive_directory_iterator(root_))
            if (entry.is_regular_file() && entry.path().filename().string().rfind("exec.", 0) == 0)
                text += read_file(entry.path());
        return text;
    }

    static std::size_t count(const std::string& text, const std::string& part) {
        std::size_t found = 0;
        for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++found;
        return found;
    }

    fs::path root_;
};

TEST_F(VerezAddonEntries, CreationSetsTheSettingsOnceAndReportsThePortOfEveryCheck) {
    test_support::in_fresh_process([&] {
        plan_port("47123");
        std::uint16_t port = 0;
        ASSERT_EQ(create(" INFO\t", &port), 0) << logs();
        EXPECT_EQ(port, 47123);
        EXPECT_EQ(
            vizuzaror_base::ContextSharedElementRootDirectoryPath::once_cell_element_arc_default()
                ->m_rooting_directory_path,
            root_.string());
        EXPECT_EQ(
            vizuzaror_base::ContextSharedElementLogLevelFilter::once_cell_element_arc_default()
                ->to_console_argument_value(),
            "info");
        const std::string versions =
            vudo_crash_collection::ContextSharedElementCrashExtraVersionInfo::
                once_cell_element_arc_default()
                    ->debug_text(false);
        EXPECT_NE(versions.find("20.20.2"), std::string::npos) << versions;

        // A second creation keeps the first level and checks the relay again.
        plan_port("47124");
        port = 0;
        ASSERT_EQ(create("trace", &port), 0);
        EXPECT_EQ(port, 47124);
        EXPECT_EQ(
            vizuzaror_base::ContextSharedElementLogLevelFilter::once_cell_element_arc_default()
                ->to_console_argument_value(),
            "info");
        EXPECT_EQ(count(records(), R"("event":"check")"), 2u) << records();

        const std::string text = logs();
        EXPECT_NE(text.find("extra version info: "), std::string::npos) << text;
        EXPECT_NE(
            text.find("plugin_g_verez_addon_10_0_create_node_plugin_once success, log directory "
                      "path set to: "),
            std::string::npos)
            << text;
        EXPECT_NE(text.find(", library path: " + fs::path(VEREZ_ADDON_FILE).parent_path().string()),
                  std::string::npos)
            << text;
        EXPECT_NE(text.find("listening port: 47123"), std::string::npos) << text;
        EXPECT_NE(text.find("listening port: 47124"), std::string::npos) << text;
        EXPECT_EQ(text.find("ERROR"), std::string::npos) << text;
    });
}

// The failures of creation: each logs its error, arms crash capture and answers -1.
struct CreationFailure {
    const char* name;
    std::string directory;
    bool port_given;
    const char* planned_port;
    const char* error;
    bool relay_checked;

    friend void PrintTo(const CreationFailure& failure, std::ostream* out) { *out << failure.name; }
};

class VerezAddonCreationFailure : public VerezAddonEntries,
                                  public ::testing::WithParamInterface<CreationFailure> {};

TEST_P(VerezAddonCreationFailure, LogsItsErrorArmsCrashCaptureAndAnswersMinusOne) {
    test_support::in_fresh_process([&] {
        const CreationFailure& failure = GetParam();
        if (failure.planned_port) plan_port(failure.planned_port);
        const std::string directory =
            failure.directory.empty() ? root_.string() : failure.directory;
        const std::string level = "error";
        std::uint16_t port = 9;
        EXPECT_EQ(plugin_g_verez_addon_10_0_create_node_plugin_once(
                      bytes_of(directory), directory.size(), bytes_of(level), level.size(),
                      bytes_of(level), level.size(), failure.port_given ? &port : nullptr),
                  -1);
        EXPECT_EQ(records().find(R"("event":"check")") != std::string::npos, failure.relay_checked)
            << records();
        // The crash catcher was installed by the failed call: its stored outcome is success.
        EXPECT_TRUE(vudo_crash_collection::CrashCatcherCenterBoth::
                        once_cell_arc_default_both_self_sync_once(
                            vudo_crash_collection::CrashArmSettings::of_this_process())
                            .has_value());
        const std::string text = logs();
        const auto at = text.find("plugin_g_verez_addon_10_0_create_node_plugin_once error: ");
        ASSERT_NE(at, std::string::npos) << text;
        EXPECT_NE(text.find(failure.error, at), std::string::npos) << text;
    });
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VerezAddonCreationFailure,
    ::testing::Values(
        // The later steps are skipped: no level, no version text, no online check.
        CreationFailure{"WorkingDirectoryNotUtf8", "\xFF\xFE", true, "47123", "Utf8Error", false},
        CreationFailure{"NullPort", "", false, "47123", "listening port null, not check online",
                        false},
        // The relay answers without writing the port.
        CreationFailure{"PortLeftAtZero", "", true, nullptr, "listening port not set", true}),
    [](const auto& info) { return info.param.name; });

TEST_F(VerezAddonEntries, ANotUtf8WorkingDirectoryLeavesTheLevelToItsDefault) {
    test_support::in_fresh_process([&] {
        const std::string directory = "\xC3\x28";
        const std::string level = "error";
        std::uint16_t port = 0;
        EXPECT_EQ(plugin_g_verez_addon_10_0_create_node_plugin_once(
                      bytes_of(directory), directory.size(), bytes_of(level), level.size(),
                      bytes_of(level), level.size(), &port),
                  -1);
        EXPECT_EQ(
            vizuzaror_base::ContextSharedElementLogLevelFilter::once_cell_element_arc_default()
                ->to_console_argument_value(),
            "debug");
    });
}

// What the test's receiver got, on the relay's threads.
struct Received {
    std::string user;
    std::vector<std::uint8_t> audio;
    std::vector<std::uint64_t> numbers;
};

std::mutex received_lock;
std::condition_variable received_more;
std::vector<Received> received;

std::int32_t receive(const std::uint8_t* user, std::size_t user_len, const std::uint8_t* audio,
                     std::size_t audio_len, std::uint32_t sample_rate, std::size_t samples,
                     std::size_t bytes_per_sample, std::size_t channels, std::int64_t render,
                     std::int64_t presentation, std::size_t tracks, std::uint32_t rtp) {
    std::lock_guard lock(received_lock);
    received.push_back(Received{
        std::string(reinterpret_cast<const char*>(user), user_len),
        std::vector<std::uint8_t>(audio, audio + audio_len),
        {sample_rate, samples, bytes_per_sample, channels, static_cast<std::uint64_t>(render),
         static_cast<std::uint64_t>(presentation), tracks, rtp}});
    received_more.notify_all();
    return 7;
}

// Registers the test's receiver, with nothing received yet.
std::int32_t start_receiving() {
    {
        std::lock_guard lock(received_lock);
        received.clear();
    }
    return plugin_g_verez_addon_10_1_register_receive_audio_data(&receive);
}

bool wait_received(std::size_t count) {
    std::unique_lock lock(received_lock);
    return received_more.wait_for(lock, std::chrono::seconds(20),
                                  [&] { return received.size() >= count; });
}

TEST_F(VerezAddonEntries, SendingPassesTheTenArgumentsAndTheRelayEchoesFromItsOwnThread) {
    ASSERT_EQ(start_receiving(), 0);
    const std::string user = "user-\xC3\xA9";
    const std::vector<std::uint8_t> audio = {1, 2, 3, 250};
    ASSERT_EQ(plugin_g_verez_addon_11_0_send_connection_user_audio_data(
                  bytes_of(user), user.size(), audio.data(), audio.size(), 4000000000u, -5, 480, 2,
                  ~std::size_t{0}, 48000),
              0);
    ASSERT_TRUE(wait_received(1));
    {
        std::lock_guard lock(received_lock);
        EXPECT_EQ(received[0].user, user);
        EXPECT_EQ(received[0].audio, audio);
        const std::vector<std::uint64_t> numbers = {
            48000, 480,        2, ~std::uint64_t{0}, 4000000000u, static_cast<std::uint64_t>(-5),
            1,     4000000001u};
        EXPECT_EQ(received[0].numbers, numbers);
    }
    const std::string text = records();
    EXPECT_NE(text.find(R"("event":"register","receiver_null":false)"), std::string::npos);
    EXPECT_NE(text.find(R"("user_ident_len":"7","audio_hex":"010203fa","audio_len":"4",)"
                        R"("capture_time_ms":"4000000000","presentation_time_ms":"-5",)"
                        R"("samples_per_channel_10ms":"480","bytes_per_sample":"2",)"
                        R"("channel_count":"18446744073709551615","sample_rate":"48000")"),
              std::string::npos)
        << text;
}

TEST_F(VerezAddonEntries, StreamsOfSeveralRelayThreadsKeepEachThreadsOrder) {
    ASSERT_EQ(start_receiving(), 0);
    const std::string user = "relay-double:stream";
    const std::string request = "threads=3 frames=2000 bytes=8";
    ASSERT_EQ(plugin_g_verez_addon_11_0_send_connection_user_audio_data(
                  bytes_of(user), user.size(), bytes_of(request), request.size(), 0, 0, 0, 0, 0, 0),
              0);
    ASSERT_TRUE(wait_received(6000));
    std::map<std::string, std::uint64_t> next;
    std::lock_guard lock(received_lock);
    for (const Received& frame : received) {
        const std::uint64_t sequence = next[frame.user]++;
        ASSERT_EQ(frame.numbers[7], sequence) << frame.user;
        const std::uint64_t thread = frame.numbers[6];
        ASSERT_EQ(frame.user, "stream-" + std::to_string(thread));
        for (std::size_t i = 0; i < frame.audio.size(); ++i)
            ASSERT_EQ(frame.audio[i], static_cast<std::uint8_t>(thread * 131 + sequence * 7 + i));
    }
    EXPECT_EQ(next.size(), 3u);
    for (const auto& [thread, frames] : next) EXPECT_EQ(frames, 2000u) << thread;
}

TEST_F(VerezAddonEntries, PlugInEntriesAnswerTheirFixedCodes) {
    EXPECT_EQ(plugin_c_verez_addon_11_1_empty_verez_node_example(), -96);
    // No registry of this process: refused.
    int not_a_registry = 0;
    EXPECT_EQ(plugin_c_verez_addon_09_0_set_env_ref(&not_a_registry), -1);
    EXPECT_EQ(plugin_c_verez_addon_09_0_set_env_ref(nullptr), -1);
}

TEST_F(VerezAddonEntries, TheAddonDeclaresNodeApiVersionEight) {
    void* addon = dlopen(VEREZ_ADDON_FILE, RTLD_LAZY | RTLD_LOCAL);
    ASSERT_NE(addon, nullptr) << dlerror();
    using Version = std::int32_t();
    auto* version = reinterpret_cast<Version*>(dlsym(addon, "node_api_module_get_api_version_v1"));
    ASSERT_NE(version, nullptr) << dlerror();
    EXPECT_EQ(version(), 8);
}

TEST_F(VerezAddonEntries, LogLinesTakeTheirLevelsByNumberAndByName) {
    test_support::in_fresh_process([&] {
        plan_port("47123");
        std::uint16_t port = 0;
        ASSERT_EQ(create("trace", &port), 0);
        const std::vector<std::pair<std::uint64_t, const char*>> numbered = {
            {1, "ERROR"}, {2, "WARN"},  {3, "INFO"}, {4, "DEBUG"},
            {5, "TRACE"}, {0, "DEBUG"}, {9, "DEBUG"}};
        for (const auto& [level, rank] : numbered) {
            const std::string text = "numbered line " + std::to_string(level);
            plugin_g_verez_addon_30_1_print_log_with_integer(bytes_of(text), text.size(), level);
        }
        const std::vector<std::pair<std::string, const char*>> named = {{"WARN", "WARN"},
                                                                        {"Warn", "WARN"},
                                                                        {"error", "ERROR"},
                                                                        {"verbose", "DEBUG"},
                                                                        {"", "DEBUG"}};
        for (const auto& [level, rank] : named) {
            const std::string text = "named line " + level;
            plugin_g_verez_addon_30_0_print_log_with_level_string(bytes_of(text), text.size(),
                                                                  bytes_of(level), level.size());
        }
        const std::string text = logs();
        for (const auto& [level, rank] : numbered)
            EXPECT_NE(text.find(std::string("\"rank\": \"") + rank + "\"\n}\nnumbered line " +
                                std::to_string(level) + "\n"),
                      std::string::npos)
                << level << text;
        for (const auto& [level, rank] : named)
            EXPECT_NE(
                text.find(std::string("\"rank\": \"") + rank + "\"\n}\nnamed line " + level + "\n"),
                std::string::npos)
                << level << text;
    });
}

}  // namespace
