// The host choice of the built-in DSNs, through the settings callback for the DSN of the real
// plug-in, against crash-report service doubles on 127.0.0.1 and 127.0.0.2 that the built-in DSN
// setting names, with short race limits.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "fault_report_test_support.hpp"
#include "report_service_double.hpp"

namespace {

using fault_report_test::HostRun;
using fault_report_test::kDsnKey;
using report_service_double::ReportServiceDouble;
using test_support::ScratchDirectory;

// A loopback port of the address that nobody listens on: connections are refused.
int closed_port(const std::string& host) {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    socklen_t length = sizeof address;
    if (s < 0 || ::inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1 ||
        ::bind(s, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::system_error(errno, std::generic_category(), "no free port at " + host);
    ::close(s);
    return ntohs(address.sin_port);
}

std::string dsn_of(const std::string& host, int port) {
    return "http://" + kDsnKey + "@" + host + ":" + std::to_string(port) + "/41";
}

// One candidate: a service double with its options, or a host that refuses (no options).
struct Candidate {
    std::string host;
    std::optional<std::vector<std::string>> service_options;
};

struct RaceCase {
    std::string name;
    Candidate first;   // on 127.0.0.1
    Candidate second;  // on 127.0.0.2
    std::uint64_t step_micro_sec;
    std::uint64_t deadline_micro_sec;
    // 0 or 1: whose DSN wins; none: the race fails.
    std::optional<int> winner;
    std::vector<std::string> records;  // texts of error records the run must hold
    std::size_t min_heads_of_winner = 1;
};

void PrintTo(const RaceCase& c, std::ostream* os) { *os << c.name; }

class HostSelect : public ::testing::TestWithParam<RaceCase> {};

TEST_P(HostSelect, TheFirstAnswerGivesItsDsn) {
    const RaceCase& c = GetParam();
    const ScratchDirectory root;
    std::vector<std::unique_ptr<ReportServiceDouble>> services;
    std::vector<std::string> dsns;
    for (const Candidate* candidate : {&c.first, &c.second}) {
        if (candidate->service_options) {
            services.push_back(std::make_unique<ReportServiceDouble>(
                root / ("service-" + candidate->host), candidate->host,
                *candidate->service_options));
            ASSERT_TRUE(services.back()->running()) << candidate->host;
            dsns.push_back(services.back()->dsn(kDsnKey));
        } else {
            services.push_back(nullptr);
            dsns.push_back(dsn_of(candidate->host, closed_port(candidate->host)));
        }
    }
    const auto started = std::chrono::steady_clock::now();
    const HostRun run = fault_report_test::run_in_root(
        root, FAULT_REPORT_HOST,
        {"--built-in-dsn=" + dsns[0], "--built-in-dsn=" + dsns[1],
         "--host-select-step-micro-sec=" + std::to_string(c.step_micro_sec),
         "--host-select-deadline-micro-sec=" + std::to_string(c.deadline_micro_sec),
         "step:handoff=log:/l/d:builtin", "step:70_2"});
    const auto took = std::chrono::steady_clock::now() - started;
    const std::string answer = run.first("70_2");
    if (c.winner) {
        EXPECT_EQ(answer, "0 " + dsns[static_cast<std::size_t>(*c.winner)]) << run.out;
        const auto best = run.records_with("INFO", "best target host:\npath: ");
        ASSERT_EQ(best.size(), 1u) << run.out;
        EXPECT_EQ(best[0].find(kDsnKey), std::string::npos) << best[0];
        EXPECT_GE(services[static_cast<std::size_t>(*c.winner)]->requests().size(),
                  c.min_heads_of_winner);
    } else {
        EXPECT_EQ(answer, "-1 ") << run.out;
        const auto errors =
            run.records_with("ERROR", "plugin_g_fault_report_70_2_sentry_dsn_url_path error: ");
        ASSERT_EQ(errors.size(), 1u) << run.out;
        EXPECT_NE(errors[0].find("CrossedAsyncSleep time out for "), std::string::npos)
            << errors[0];
        EXPECT_GE(took, std::chrono::microseconds(c.deadline_micro_sec));
    }
    for (const auto& text : c.records)
        EXPECT_FALSE(run.records_with("ERROR", text).empty()) << text << run.out;
    // Probes go to the origin's "/" with no credentials.
    for (const auto& service : services) {
        if (!service) continue;
        for (const auto& request : service->requests()) {
            EXPECT_EQ(request.method, "HEAD");
            EXPECT_EQ(request.path, "/");
            EXPECT_FALSE(request.header("Authorization").has_value());
        }
    }
    for (const auto& line : run.lines)
        if (!line.starts_with("70_2 ")) {
            EXPECT_EQ(line.find(kDsnKey), std::string::npos) << line;
        }
    EXPECT_EQ(fault_report_test::files_holding(fault_report_test::log_directory(root), kDsnKey),
              std::vector<std::string>{});
}

const std::vector<std::string> kSlowOk = {"--head-delay-ms", "700"};

INSTANTIATE_TEST_SUITE_P(
    Races, HostSelect,
    ::testing::Values(
        // Both answer: the faster one wins, whatever its status.
        RaceCase{"TheFasterAnswerWinsWhateverItsStatus",
                 {"127.0.0.1", kSlowOk},
                 {"127.0.0.2", std::vector<std::string>{"--head-status", "404"}},
                 5'000'000,
                 10'000'000,
                 1,
                 {}},
        // A host that refuses only logs its failure and waits; the other wins when it answers.
        RaceCase{
            "ARefusingHostLogsAndLeavesTheFieldToTheOther",
            {"127.0.0.1", std::nullopt},
            {"127.0.0.2",
             std::vector<std::string>{"--head-delay-ms", "300", "--head-status", "500"}},
            5'000'000,
            10'000'000,
            1,
            {"host select error: CrateError, 1:", "http://<redacted>@127.0.0.1:", " get error: "}},
        // No answer to the first probe: the second attempt, one step later, wins.
        RaceCase{"AHostAnsweringItsSecondAttemptWinsAtTheStep",
                 {"127.0.0.1", std::vector<std::string>{"--head-silent-first", "1"}},
                 {"127.0.0.2", std::nullopt},
                 400'000,
                 10'000'000,
                 0,
                 {"host select error: "},
                 2},
        // Nobody answers: the first deadline ends the race and the callback fails.
        RaceCase{"NoAnswerEndsAtTheDeadline",
                 {"127.0.0.1", std::vector<std::string>{"--head-silent-first", "100"}},
                 {"127.0.0.2", std::nullopt},
                 5'000'000,
                 800'000,
                 std::nullopt,
                 {}}),
    [](const ::testing::TestParamInfo<RaceCase>& info) { return info.param.name; });

}  // namespace
