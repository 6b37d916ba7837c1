// The event channel across processes: the example tool's `events` commands against its `serve`
// and `emit` commands, on a session bus of the test's own.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

#include "line_process.hpp"
#include "session_bus.hpp"
#include "tool_process.hpp"

using test_support::LineProcess;
using tool_test::kTool;
using tool_test::run_tool;

namespace {

// Matches by prefix because some lines end in a part the test cannot know beforehand, such as the
// identifier after "ping.response.".
std::size_t count_starting(const std::vector<std::string>& lines, const std::string& start) {
    return static_cast<std::size_t>(
        std::count_if(lines.begin(), lines.end(),
                      [&](const std::string& line) { return line.starts_with(start); }));
}

// A receiver of the in-events of a process identifier, ready once it says so.
class Server {
  public:
    // Returns once "ready" is read. `serve` prints that only after every in-event has its
    // receiver, so a send right after construction finds someone listening. A missing "ready" is
    // recorded as a failure, but the test body still runs.
    Server(const std::string& id, const std::string& answer_as)
        : process_({kTool, "serve", "-p", id, "--answer-as", answer_as}) {
        EXPECT_EQ(process_.wait_line("ready"), "ready");
    }
    LineProcess& process() { return process_; }

  private:
    LineProcess process_;
};

}  // namespace

// Each test runs in a folder of its own: the tools write the relay's records to through.log in
// their current directory.
class ToolEvents : public ::testing::Test {
  protected:
    // The process identifier and the test's name keep the folders of test processes running side
    // by side apart.
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("tool-events-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_);
        // Kept before the change below, since TearDown needs it to get back.
        previous_ = std::filesystem::current_path();
        // Child processes inherit the current directory, which is how the tools' through.log ends
        // up in this folder.
        std::filesystem::current_path(folder_);
    }
    // Leaves the folder before removing it, so the test process is never left in a deleted current
    // directory.
    void TearDown() override {
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(folder_);
    }
    // Reads the file afresh on each call, so it can be polled while tools still write. A file that
    // does not exist yet gives an empty list.
    std::vector<std::string> log_lines() const {
        std::ifstream file(folder_ / "through.log");
        std::vector<std::string> lines;
        for (std::string line; std::getline(file, line);) lines.push_back(line);
        return lines;
    }

    // As a member it is constructed before SetUp and destroyed after TearDown, so it outlives the
    // servers and listeners that are local to a test body.
    bus_test::SessionBus bus_;
    std::filesystem::path folder_;
    std::filesystem::path previous_;
};

TEST_F(ToolEvents, SendPrintsTheAnswersDataAndExitsZero) {
    Server server("one", "pong");
    auto sent = run_tool({"events", "send", "-p", "one", "ping"});
    ASSERT_TRUE(sent.in_time);
    EXPECT_EQ(sent.exit_code(), 0);
    EXPECT_EQ(sent.out, "pong\n");
    auto echoed = run_tool({"events", "send", "--process-id", "one", "echo", "a value"});
    // `echo` is answered with the event's own data field, so the printed value has travelled to
    // the server and back.
    EXPECT_EQ(echoed.out, "a value\n");
    EXPECT_EQ(echoed.exit_code(), 0);
    // An answer without data prints nothing.
    auto quiet = run_tool({"events", "send", "-p", "one", "quiet"});
    EXPECT_EQ(quiet.exit_code(), 0);
    EXPECT_EQ(quiet.out, "");
    // With no data to echo the sender prints nothing at all, not even the newline that follows an
    // answer's data.
    auto echo_nothing = run_tool({"events", "send", "-p", "one", "echo"});
    EXPECT_EQ(echo_nothing.out, "");
    // The server prints this line before it answers. The lines of the earlier events come first
    // and are passed over.
    EXPECT_EQ(server.process().wait_line("handled quiet"), "handled quiet");
}

TEST_F(ToolEvents, NoWaitExitsAtOnceAndSilent) {
    Server server("two", "pong");
    auto sent = run_tool({"events", "send", "--no-wait", "-p", "two", "ping"});
    EXPECT_EQ(sent.exit_code(), 0);
    // The server still answers "pong", but a sender that does not wait has nothing to print.
    EXPECT_EQ(sent.out, "");
    // The sender's exit status alone would not show that the event went out; the receiver's line
    // does.
    EXPECT_EQ(server.process().wait_line("handled ping"), "handled ping");
    // The last of --wait and --no-wait wins; with nobody listening a waiting send waits (for its
    // time-out, 10 s unless given).
    auto last = run_tool({"events", "send", "--wait", "--no-wait", "-p", "nobody", "ping"});
    EXPECT_TRUE(last.in_time);
    EXPECT_EQ(last.exit_code(), 0);
    // The one-second limit is far below the default time-out of 10 s, so not ending in time means
    // that the tool was still waiting and had not given up by itself.
    auto waits = run_tool({"events", "send", "--no-wait", "--wait", "-p", "nobody", "ping"},
                          std::chrono::seconds(1));
    EXPECT_FALSE(waits.in_time);
}

TEST_F(ToolEvents, AWaitingSendThatNobodyAnswersFailsAfterItsTimeout) {
    // The steady clock is used because a change of the system time would distort the measured
    // wait.
    const auto started = std::chrono::steady_clock::now();
    auto unanswered = run_tool({"events", "send", "--timeout", "0.3", "-p", "nobody", "ping"});
    const auto waited = std::chrono::steady_clock::now() - started;
    ASSERT_TRUE(unanswered.in_time);
    EXPECT_EQ(unanswered.exit_code(), 1);
    EXPECT_EQ(unanswered.out, "");
    // The full event name is the traits' prefix, the process identifier and the event:
    // "example.tool." + "nobody" + ".ping".
    EXPECT_NE(unanswered.err.find("events: no answer to example.tool.nobody.ping within 0.3 s"),
              std::string::npos)
        << unanswered.err;
    // Only a lower bound is checked: the measured time also holds the start and end of the
    // process, which vary with the machine's load.
    EXPECT_GE(waited, std::chrono::milliseconds(300));
    // An answer within the time-out is taken as before, also under a bound longer than the
    // clock counts in nanoseconds (some 292 years), which is no bound.
    Server server("in-time", "pong");
    // 20 is an ordinary bound. 1e10 s is 1e19 ns, more than the 9.22e18 that a signed 64-bit count
    // holds, and 1e300 is beyond any integer type. An overflow could turn either into a bound
    // already past, and the send would fail instead of printing "pong".
    for (const char* timeout : {"20", "1e10", "1e300"}) {
        auto answered = run_tool({"events", "send", "--timeout", timeout, "-p", "in-time", "ping"});
        EXPECT_EQ(answered.exit_code(), 0) << timeout << ": " << answered.err;
        EXPECT_EQ(answered.out, "pong\n") << timeout;
    }
    // The server for "in-time" is still listening, so a non-zero status comes from the refused
    // value and not from a missing answer. "nan" has a case of its own because it compares false
    // with every number, which lets it slip past a plain "less than zero" test.
    for (const char* refused : {"-1", "soon", "nan"})
        EXPECT_NE(
            run_tool({"events", "send", "--timeout", refused, "-p", "in-time", "ping"}).exit_code(),
            0)
            << refused;
    auto help = run_tool({"events", "send", "--help"});
    // The default of 10 is part of the expected text, so changing it has to be matched here. The
    // spacing before the description is left to the help layout.
    EXPECT_TRUE(std::regex_search(
        help.out, std::regex("--timeout FLOAT:NONNEGATIVE=10\\s+Seconds to wait for the answer")))
        << help.out;
}

TEST_F(ToolEvents, TwoReceiversBothAnswerAndTheSenderPrintsOne) {
    // Both servers register for the same identifier, and a bus signal reaches every receiver that
    // matches it. Which answer comes first is open, so the test accepts either, but only as the
    // whole output: two printed answers would fail.
    Server first("shared", "from first");
    Server second("shared", "from second");
    auto sent = run_tool({"events", "send", "-p", "shared", "ping"});
    EXPECT_EQ(sent.exit_code(), 0);
    EXPECT_TRUE(sent.out == "from first\n" || sent.out == "from second\n") << sent.out;
    // Checked on both servers, as the sender's single line tells nothing about the other receiver.
    EXPECT_EQ(first.process().wait_line("handled ping"), "handled ping");
    EXPECT_EQ(second.process().wait_line("handled ping"), "handled ping");
}

TEST_F(ToolEvents, ListenWithExitPrintsTheFirstEventAndEnds) {
    // The listener prints nothing to say that it is ready, and the bus does not keep signals for
    // receivers that come later. An event sent too early is simply lost.
    LineProcess listener({kTool, "events", "listen", "--exit", "-p", "three", "onDone"});
    // Out-events are sent until the listener has its match in place and takes one.
    std::string line;
    // Sends again until a line arrives, at most 50 times with up to a second's wait after each.
    // The attempt's number goes into the data, so the printed line may be "first 0" or a later
    // one.
    for (int attempt = 0; attempt < 50 && line.empty(); ++attempt) {
        EXPECT_EQ(run_tool({"emit", "-p", "three", "onDone", "first " + std::to_string(attempt)})
                      .exit_code(),
                  0);
        line = listener.wait_line("first", std::chrono::seconds(1));
    }
    EXPECT_TRUE(line.starts_with("first "));
    const int status = listener.wait_exit();
    // WEXITSTATUS has a meaning only when WIFEXITED holds, hence the order of the two checks.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(listener.lines().size(), 1u) << "later events are not seen";
}

TEST_F(ToolEvents, ListenAllPrintsNameAndDataOrName) {
    LineProcess listener({kTool, "events", "listen-all", "-p", "four"});
    std::string line;
    // The same warm-up as for a single event. Its data, "warm", differs from all the data checked
    // below, so a late warm-up line cannot be taken for a checked one.
    for (int attempt = 0; attempt < 50 && line.empty(); ++attempt) {
        run_tool({"emit", "-p", "four", "onReady", "warm"});
        line = listener.wait_line("onReady warm", std::chrono::seconds(1));
    }
    ASSERT_FALSE(line.empty());
    // Without data the line is the bare name, with no space after it.
    EXPECT_EQ(run_tool({"emit", "-p", "four", "onDone"}).exit_code(), 0);
    EXPECT_EQ(listener.wait_line("onDone"), "onDone");
    EXPECT_EQ(run_tool({"emit", "-p", "four", "onReady", "true"}).exit_code(), 0);
    EXPECT_EQ(listener.wait_line("onReady true"), "onReady true");
    // An event for another process identifier, which this listener must not print. Not seeing it
    // proves something only once a later event has been seen, which is what "onDone end" is sent
    // for.
    EXPECT_EQ(run_tool({"emit", "-p", "other", "onReady", "x"}).exit_code(), 0);
    EXPECT_EQ(run_tool({"emit", "-p", "four", "onDone", "end"}).exit_code(), 0);
    // The prefix also fits the earlier bare "onDone" line; the wait is expected to go on to the
    // next match.
    EXPECT_EQ(listener.wait_line("onDone"), "onDone end");
    EXPECT_EQ(count_starting(listener.lines(), "onReady x"), 0u);
}

TEST_F(ToolEvents, TheParserChecksEventNamesWithTheirCaseAndListsThemInItsHelp) {
    // Four refusals: a wrong case in an in-event, no event at all, a wrong case in an out-event,
    // and an option that belongs to `listen` given to `send`. No server is started, since the
    // parser has to refuse them by itself.
    for (const auto& arguments : {std::vector<std::string>{"events", "send", "Ping"},
                                  std::vector<std::string>{"events", "send"},
                                  std::vector<std::string>{"events", "listen", "onready"},
                                  std::vector<std::string>{"events", "send", "--exit", "ping"}}) {
        auto refused = run_tool(arguments);
        EXPECT_NE(refused.exit_code(), 0) << arguments.back();
        EXPECT_FALSE(refused.err.empty()) << arguments.back();
    }
    auto help = run_tool({"events", "send", "--help"});
    EXPECT_EQ(help.exit_code(), 0);
    // The help text's second line is indented by the parser's help layout.
    EXPECT_TRUE(std::regex_search(
        help.out, std::regex("Name of the event to send\\. Can be one of:\n +ping, echo, quiet\n")))
        << help.out;
    EXPECT_NE(help.out.find("Send an event to the given process."), std::string::npos);
    EXPECT_NE(help.out.find("Wait for event to be received"), std::string::npos);
    EXPECT_NE(help.out.find("The ID of the target process"), std::string::npos);
    EXPECT_NE(help.out.find("Data to pass to the event"), std::string::npos);
    auto listen_help = run_tool({"events", "listen", "--help"});
    // The names stand in the order of the traits' array, and the newline after the last one makes
    // sure that the list ends there.
    EXPECT_TRUE(std::regex_search(
        listen_help.out,
        std::regex("Name of the event to listen for\\. Can be one of:\n +onReady, onDone\n")))
        << listen_help.out;
    EXPECT_NE(listen_help.out.find("Exit after receiving the event once"), std::string::npos);
    auto events_help = run_tool({"events", "--help"});
    for (const char* abstract : {"Send an event to the given process.",
                                 "Listen to an outcoming event for the given process.",
                                 "Listen to all outcoming events for the given process."})
        EXPECT_NE(events_help.out.find(abstract), std::string::npos) << abstract;
}

TEST_F(ToolEvents, TheBusCarriesOneSignalPerEventAndPerAnswer) {
    // Watches the test's own bus from outside the tool, so signals are counted as the bus carries
    // them and not as the tool reports them. The match rule keeps the bus's own signals out.
    LineProcess monitor({"/usr/bin/dbus-monitor", "--address", bus_.address(),
                         "type='signal',interface='org.virav.DistributedNotificationCenter'"});
    std::string seen;
    // dbus-monitor also needs time to attach, so events are sent until one shows. They use the
    // identifier "warm" to stay out of the counts below.
    for (int attempt = 0; attempt < 50 && seen.empty(); ++attempt) {
        run_tool({"emit", "-p", "warm", "onReady"});
        seen =
            monitor.wait_line("   string \"example.tool.warm.onReady\"", std::chrono::seconds(1));
    }
    ASSERT_FALSE(seen.empty()) << "dbus-monitor saw nothing";
    Server server("watched", "pong");
    EXPECT_EQ(run_tool({"events", "send", "-p", "watched", "ping"}).out, "pong\n");
    // A marker sent last: once the monitor has printed it, the signals of the exchange before it
    // have been printed too and the counts are final.
    EXPECT_EQ(run_tool({"emit", "-p", "marker", "onDone"}).exit_code(), 0);
    EXPECT_FALSE(monitor.wait_line("   string \"example.tool.marker.onDone\"").empty());
    const auto& lines = monitor.lines();
    // The closing quote belongs to the prefix. Without it the answer's name, "ping.response." and
    // so on, would be counted here as well and give 2.
    EXPECT_EQ(count_starting(lines, "   string \"example.tool.watched.ping\""), 1u);
    EXPECT_EQ(count_starting(lines, "   string \"example.tool.watched.ping.response."), 1u);
}

TEST_F(ToolEvents, TheRelaysRecordsGoToThroughLogInTheCurrentDirectory) {
    Server server("logged", "pong");
    EXPECT_EQ(run_tool({"events", "send", "-p", "logged", "ping"}).out, "pong\n");
    EXPECT_EQ(run_tool({"emit", "-p", "logged", "onDone"}).exit_code(), 0);
    EXPECT_EQ(run_tool({"emit", "-p", "logged", "onReady", "true"}).exit_code(), 0);
    tool_test::Ended listened;
    // `run_tool` blocks until the tool ends, and this listener ends only after an event, so it
    // runs on a thread while the test's thread sends. `listened` is read only after the join.
    std::thread listener([&] {
        listened = run_tool({"events", "listen", "--exit", "-p", "logged", "onDone"});
    });
    // The listener's own record in the log shows that it has heard an event. Until then "onDone"
    // is sent again, as those sent before it listens are lost.
    for (int attempt = 0; attempt < 200; ++attempt) {
        bool heard = false;
        for (const auto& line : log_lines()) heard = heard || line.ends_with("receive exit event");
        if (heard) break;
        run_tool({"emit", "-p", "logged", "onDone", "bye"});
    }
    listener.join();
    EXPECT_EQ(listened.exit_code(), 0);
    // Read again after the join, so that records written while the listener was ending are
    // included.
    const auto lines = log_lines();
    auto has = [&](const std::string& text) {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(text) != std::string::npos;
        });
    };
    EXPECT_TRUE(has(" INFO sendEvent(processId:event:data:using:) "));
    EXPECT_TRUE(has(": sendEvent responseIdentifier: example.tool.logged.ping.response."));
    // The text has to match to the letter: the identifier follows "processId" directly, and absent
    // data is written as "nil".
    EXPECT_TRUE(has(": sendEvent without callback: processIdlogged, event: onDone, data: nil"));
    EXPECT_TRUE(has(": sendEvent without callback: processIdlogged, event: onReady, data: true"));
    EXPECT_TRUE(has(": receive exit event"));
}
