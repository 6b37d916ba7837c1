// The service manager's start through the real engine-host in role 11: staged beside the fixture
// plug-ins with the real service keeper and single-instance plug-ins in place of their fixtures.
// The host prints one tagged JSON answer, which xxd and jq read back from outside: the members in
// order, the port of the hub's port file, the host's process id, client type 11 and the
// deprecated members as null. Each run is stopped once the answer is out. A second service
// manager of the work root ends the first and hosts its own hub on 127.0.0.1; without the
// single-instance plug-in the start is only logged; with the machine report held past its limit
// the answer carries no report.

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host_stage.hpp"
#include "test_process.hpp"

namespace {

using engine_host_e2e::count_of;
using engine_host_e2e::HostRun;
using engine_host_e2e::HostStage;
namespace fs = std::filesystem;

constexpr std::string_view kLinePrefix = "service json launched: [service-json-launched]";
constexpr std::string_view kClose = "[/service-json-launched]";
const std::vector<std::string> kRole = {"--process-category=WebClientServiceManager",
                                        "--log-level=info"};

// A stage with the real service keeper and single-instance plug-ins (unless left out), and the
// given doubles in place of their fixtures.
std::unique_ptr<HostStage> service_manager_stage(const std::string& left_out = "",
                                                 const std::vector<std::string>& doubles = {}) {
    std::vector<std::string> fixtures;
    for (const auto& name : engine_host_e2e::all_fixtures())
        if (name != "plugin-service-keeper" && name != "plugin-sole-launch" && name != left_out &&
            std::find(doubles.begin(), doubles.end(), name) == doubles.end())
            fixtures.push_back(name);
    auto stage = std::make_unique<HostStage>(fixtures);
    for (const auto& [library, file] : {std::pair{"plugin-service-keeper", SERVICE_KEEPER_PLUGIN},
                                        std::pair{"plugin-sole-launch", SOLE_LAUNCH_PLUGIN}})
        if (library != left_out)
            fs::create_symlink(file, stage->dir() / engine_host_e2e::fixture_file_name(library));
    for (const auto& library : doubles)
        fs::create_symlink(
            fs::path(SERVICE_KEEPER_DOUBLES) / engine_host_e2e::fixture_file_name(library),
            stage->dir() / engine_host_e2e::fixture_file_name(library));
    return stage;
}

bool answered(const std::string& out) { return out.find(kClose) != std::string::npos; }

// The hexadecimal text of the one tagged answer; empty when there is not exactly one.
std::string answer_hex(const std::string& out) {
    if (count_of(out, std::string(kLinePrefix)) != 1) return "";
    const std::size_t at = out.find(kLinePrefix);
    if (at != 0 && out[at - 1] != '\n') return "";
    const std::size_t from = at + kLinePrefix.size();
    return out.substr(from, out.find(kClose, from) - from);
}

// jq's reading of the answer that xxd made bytes of again.
std::string jq_of(const std::string& hex, const std::string& filter) {
    return test_support::run_capture(
               {"/bin/sh", "-c", "printf %s \"$1\" | xxd -r -p | jq -r \"$2\"", "sh", hex, filter})
        .out;
}

std::string port_file_of(const HostStage& stage, const std::string& pid) {
    const std::string name = "server-port-info-11-" + pid + ".txt";
    for (const auto& entry : fs::recursive_directory_iterator(stage.root()))
        if (entry.path().filename() == name) return engine_host_e2e::read_file(entry.path());
    return "";
}

// Whether the process listens on 127.0.0.1 at the port (its own table of TCP sockets).
bool listens_on_loopback(const std::string& pid, const std::string& port) {
    std::ostringstream wanted;
    wanted << "0100007F:" << std::uppercase << std::hex << std::stoi(port);
    std::ifstream table("/proc/" + pid + "/net/tcp");
    for (std::string line; std::getline(table, line);) {
        std::istringstream fields(line);
        std::string slot, local, remote, state;
        fields >> slot >> local >> remote >> state;
        if (local == wanted.str() && state == "0A") return true;
    }
    return false;
}

struct StartCase {
    std::string name;
    std::vector<std::string> arguments;
    bool records;
};

void PrintTo(const StartCase& start, std::ostream* out) { *out << start.name; }

class ServiceManagerStart : public testing::TestWithParam<StartCase> {};

TEST_P(ServiceManagerStart, PrintsOneJsonAnswerThatJqReadsBack) {
    const auto stage = service_manager_stage();
    // The first occurrence of a setting counts: the case's own come first.
    std::vector<std::string> arguments = GetParam().arguments;
    arguments.insert(arguments.end(), kRole.begin(), kRole.end());
    const HostRun run = stage->run_until(arguments, answered);
    ASSERT_FALSE(run.timed_out) << run.out;
    const std::string hex = answer_hex(run.out);
    ASSERT_FALSE(hex.empty()) << run.out;
    EXPECT_EQ(hex.find_first_not_of("0123456789ABCDEF"), std::string::npos) << hex;
    EXPECT_EQ(run.out.find("\"rank\": ") != std::string::npos, GetParam().records) << run.out;

    EXPECT_EQ(jq_of(hex, "keys_unsorted | join(\",\")"),
              "proto_build_info,current_web_socket_listening_port,launch_time_micro_sec,"
              "service_rooting_directory_path_deprecated,directory_config,"
              "service_socket_process_id,service_web_client_type,system_basic_info\n");
    const std::string pid = std::to_string(run.pid);
    EXPECT_EQ(jq_of(hex, ".current_web_socket_listening_port"), port_file_of(*stage, pid) + "\n");
    EXPECT_EQ(jq_of(hex, ".service_socket_process_id"), pid + "\n");
    EXPECT_EQ(jq_of(hex, ".service_web_client_type | type, ."), "number\n11\n");
    EXPECT_EQ(jq_of(hex, ".service_rooting_directory_path_deprecated"), "null\n");
    EXPECT_EQ(jq_of(hex, ".directory_config | keys_unsorted | join(\",\")"),
              "service_rooting_directory_path,log_directory_input_suffix,"
              "log_directory_input_time_deprecated\n");
    EXPECT_EQ(jq_of(hex, ".directory_config.log_directory_input_time_deprecated"), "null\n");
    EXPECT_EQ(jq_of(hex, ".directory_config.service_rooting_directory_path"),
              stage->root().string() + "\n");
    EXPECT_EQ(jq_of(hex, ".directory_config.log_directory_input_suffix"), "host-test\n");
    EXPECT_EQ(jq_of(hex, ".proto_build_info.native_build_info.compiled_target_string"),
              std::string(VIRAV_TARGET_TRIPLE) + "\n");
    EXPECT_EQ(jq_of(hex, ".system_basic_info.p_cpu_info | length > 0"), "true\n");
}

INSTANTIATE_TEST_SUITE_P(Modes, ServiceManagerStart,
                         testing::Values(StartCase{"Logging", {}, true},
                                         StartCase{"LoggingOff", {"--log-level=off"}, false}),
                         [](const testing::TestParamInfo<StartCase>& info) {
                             return info.param.name;
                         });

TEST(ServiceManagerStart, ASecondServiceManagerOfTheRootEndsTheFirstAndHostsItsOwnHub) {
    const auto stage = service_manager_stage();
    std::mutex mutex;
    std::condition_variable changed;
    bool first_answered = false;
    HostRun first;
    std::jthread first_run([&] {
        // Ended by the second one, not by the test.
        first = stage->run_until(kRole, [&](const std::string& out) {
            if (answered(out)) {
                const std::lock_guard lock(mutex);
                first_answered = true;
                changed.notify_all();
            }
            return false;
        });
    });
    bool first_ready = false;
    {
        std::unique_lock lock(mutex);
        first_ready =
            changed.wait_for(lock, std::chrono::seconds(60), [&] { return first_answered; });
    }
    HostRun second;
    std::string second_port;
    bool second_listens = false;
    ASSERT_TRUE(first_ready);
    // Stopped once its own hub listens.
    second = stage->run_until(kRole, [&](const std::string& out) {
        if (!answered(out)) return false;
        const std::string hex = answer_hex(out);
        const std::string pid = jq_of(hex, ".service_socket_process_id");
        second_port = jq_of(hex, ".current_web_socket_listening_port");
        if (pid.empty() || second_port.empty()) return true;
        second_listens = listens_on_loopback(pid.substr(0, pid.size() - 1),
                                             second_port.substr(0, second_port.size() - 1));
        return true;
    });
    first_run.join();
    EXPECT_EQ(first.signal(), SIGTERM) << first.out;
    ASSERT_FALSE(second.timed_out) << second.out;
    EXPECT_NE(second.out.find("-term " + std::to_string(first.pid) + ": -some-true-"),
              std::string::npos)
        << second.out;
    EXPECT_TRUE(second_listens) << second.out;
    EXPECT_EQ(second_port, port_file_of(*stage, std::to_string(second.pid)) + "\n");
    EXPECT_NE(second_port, "\n");
}

TEST(ServiceManagerStart, WithoutTheSingleInstancePlugInTheStartIsOnlyLogged) {
    const auto stage = service_manager_stage("plugin-sole-launch");
    const HostRun run = stage->run_until(kRole, answered);
    ASSERT_FALSE(run.timed_out) << run.out;
    EXPECT_EQ(count_of(run.out, "plugin_r_sole_launch_10_0_keep_single error: -1"), 1u) << run.out;
    EXPECT_FALSE(answer_hex(run.out).empty()) << run.out;
}

TEST(ServiceManagerStart, AMachineReportPastItsLimitLeavesTheAnswerWithoutIt) {
    const auto stage = service_manager_stage("", {"plugin-face-mood"});
    const HostRun run = stage->run_until(kRole, answered);
    ASSERT_FALSE(run.timed_out) << run.out;
    const std::string hex = answer_hex(run.out);
    ASSERT_FALSE(hex.empty()) << run.out;
    EXPECT_EQ(jq_of(hex, ".system_basic_info"), "null\n");
    EXPECT_NE(run.out.find("CrossedAsyncSleep time out for 6"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("plugin_g_service_keeper_13_1_service_manager_check_self_online error"),
              std::string::npos)
        << run.out;
}

}  // namespace
