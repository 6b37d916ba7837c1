/*
 * Checks how settings are resolved from command line arguments, from values offered by the code
 * and from defaults. A setting is resolved once per process, so each case starts the probe program
 * anew and reads its printed report and its "resolved: " line. Later tests let threads race for
 * the first resolution and for the setting up of the logger, then look into the log files written
 * under a scratch directory.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_process.hpp"
#include "test_support.hpp"

namespace {

using test_support::count_of;
using test_support::run_capture;

// The last field has a default, so that rows may leave it out.
struct ProbeCase {
    std::vector<std::string> args;
    std::string resolved;                // the expected "resolved: " line
    std::vector<std::string> in_report;  // texts the report must hold
    std::vector<std::string> not_in_report = {};
};

// Runs the probe with the given arguments after the program's own path. The "probe:" arguments say
// what to ask for, in order; the others are settings under test.
std::string run_settings_probe(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {CONTEXT_PROBE};
    argv.insert(argv.end(), args.begin(), args.end());
    const auto result = run_capture(argv);
    EXPECT_EQ(result.status, 0);
    return result.out;
}

// The report of a setting accepted at the first try: the list of errors collected on the way is
// empty.
const std::string kEmptyChain = "error: CrateError, 0:\n[], using: ";

TEST(ContextSettings, ResolutionTable) {
    // The order is argument, offered value, default, and each step that fails adds an entry to the
    // chain. With only "probe:log-level=info" the missing argument is the one entry and info is
    // used; with nothing offered there are two entries and debug is used. White space around a
    // whole argument is dropped, but "--log-level= info" is refused for the space in its value,
    // while console-log accepts " 0 ".
    const ProbeCase cases[] = {
        {{"probe:log-level"},
         "--log-level=debug",
         {"method_or_default_type: ContextSharedElementLogLevelFilter error: CrateError, 2:\n[\n",
          "prefix log-level not found, using --log-level= to set",
          "help available value: [\n            \"off\",\n", "\"trace\",\n        ]",
          "input value empty, using next method",
          ", using: ContextSharedElementLogLevelFilter {\n    m_log_level_filter: Debug,\n}\n"}},
        {{"--log-level=TRACE", "probe:log-level"}, "--log-level=trace", {kEmptyChain}},
        {{"--log-level=Trace", "probe:log-level"}, "--log-level=trace", {kEmptyChain}},
        {{"--log-level=verbose", "probe:log-level"},
         "--log-level=debug",
         {"console input error: verbose", "CrateError, 2:"}},
        {{"--log-level= info", "probe:log-level"},
         "--log-level=debug",
         {"console input error:  info"}},
        // The first matching argument decides even when it is rejected.
        {{"--log-level=verbose", "--log-level=info", "probe:log-level"},
         "--log-level=debug",
         {"console input error: verbose"}},
        {{"  --log-level=warn  ", "probe:log-level"}, "--log-level=warn", {kEmptyChain}},
        {{"--console-log=0", "probe:console-log"},
         "--console-log=0",
         {kEmptyChain, "m_console_log_enabled: false"}},
        {{"--console-log=true", "probe:console-log"},
         "--console-log=1",
         {"console input error: true"}},
        {{"--console-log= 0 ", "probe:console-log"}, "--console-log=0", {kEmptyChain}},
        {{"probe:feature-future-waker"},
         "--feature-future-waker=DisableFutureContextWaker",
         {"using: DisableFutureContextWaker\n"}},
        {{"--feature-future-waker=usingfuturecontextwaker", "probe:feature-future-waker"},
         "--feature-future-waker=UsingFutureContextWaker",
         {kEmptyChain}},
        {{"--feature-future-waker=USINGFUTURECONTEXTWAKER", "probe:feature-future-waker"},
         "--feature-future-waker=UsingFutureContextWaker",
         {}},
        {{"--feature-future-waker=off", "probe:feature-future-waker"},
         "--feature-future-waker=DisableFutureContextWaker",
         {"help available value: [\n            \"UsingFutureContextWaker\",\n            "
          "\"DisableFutureContextWaker\",\n        ]"}},
        // A value offered by the code counts after the argument.
        {{"probe:log-level=info"},
         "--log-level=info",
         {"CrateError, 1:", "prefix log-level not found"},
         {"input value empty"}},
        {{"--log-level=warn", "probe:log-level=info"}, "--log-level=warn", {kEmptyChain}},
        {{"probe:log-level="}, "--log-level=debug", {"input value not valid: , using next method"}},
    };
    for (const auto& c : cases) {
        const std::string out = run_settings_probe(c.args);
        const std::string where = "args: " + testing::PrintToString(c.args) + "\n" + out;
        // Exactly one report is expected, also when the first argument is accepted.
        EXPECT_EQ(count_of(out, "method_or_default_type: "), 1u) << where;
        // The line break is part of the search, so a longer value that merely starts with the
        // expected one does not match.
        EXPECT_NE(out.find("resolved: " + c.resolved + "\n"), std::string::npos) << where;
        for (const auto& part : c.in_report)
            EXPECT_NE(out.find(part), std::string::npos) << part << "\n" << where;
        for (const auto& part : c.not_in_report)
            EXPECT_EQ(out.find(part), std::string::npos) << part << "\n" << where;
    }
}

TEST(ContextSettings, ResolvedOncePerProcess) {
    // A later ask with an offered value gets the stored value and prints no report.
    std::string out = run_settings_probe({"probe:log-level", "probe:log-level=trace"});
    EXPECT_EQ(count_of(out, "method_or_default_type: "), 1u) << out;
    // The second ask offers trace, yet both answers are debug, the value stored by the first.
    EXPECT_EQ(count_of(out, "resolved: --log-level=debug\n"), 2u) << out;

    // Racing first asks may each resolve and report; every one gets the value kept first.
    for (int round = 0; round < 5; ++round) {
        out = run_settings_probe({"probe:race"});
        const std::size_t reports =
            count_of(out, "method_or_default_type: ContextSharedElementLogLevelFilter");
        // How many threads get in before a value is stored depends on timing, so only bounds can
        // be checked here.
        EXPECT_GE(reports, 1u) << out;
        EXPECT_LE(reports, 8u) << out;
    }
}

TEST(ContextSettings, ResolutionsAndTheLoggerSetUpNeverWaitForEachOther) {
    // Each case would hang for ever if it waited in a ring; the deadline turns a hang into a
    // failure. The logger case runs a few times: its threads meet in a different order each time.
    const test_support::ScratchDirectory root;
    // The done text is printed by the probe at its end, so finding it shows that the run was
    // completed and not only that it exited.
    const struct {
        const char* mode;
        int rounds;
        const char* done;
    } cases[] = {
        {"probe:logger-race", 5, "logger race done\n"},
        {"probe:maker-helper", 1, "maker helper done, kept: 2, shared\n"},
    };
    for (const auto& c : cases) {
        for (int round = 0; round < c.rounds; ++round) {
            // After 20 seconds timeout sends SIGKILL, which a hung process cannot block, and its
            // status is then not 0. The log files go to the scratch root, shared by the rounds,
            // and console logging is off.
            const auto result =
                run_capture({"/usr/bin/timeout", "-s", "KILL", "20", CONTEXT_PROBE,
                             "--rooting-directory=" + root.path(), "--console-log=0", c.mode});
            EXPECT_EQ(result.status, 0) << c.mode << "\n" << result.out;
            EXPECT_NE(result.out.find(c.done), std::string::npos) << c.mode << "\n" << result.out;
        }
    }
    // The parser's record and the writer's first record both reach the log files.
    const std::string records = test_support::run_command(
        "find '" + root.path() + "' -type f -path '*/log/*' -exec cat {} +");
    // One record for each of the five logger rounds: fewer means a record was lost during the
    // set-up, more means it was written twice.
    EXPECT_EQ(count_of(records, "parsing logging-parsed: offered"), 5u) << records;
    EXPECT_EQ(count_of(records, "first record of the writer"), 5u) << records;
}

}  // namespace
