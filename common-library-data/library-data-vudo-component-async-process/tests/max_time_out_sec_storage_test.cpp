/*
 * Runs a probe program with different `time-sec` arguments and looks for the resulting
 * microseconds in its output. A separate process is needed because the value is read from the
 * program's own console input.
 */
#include "vudo_async_process/max_time_out_sec_storage.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "process_test_support.hpp"
#include "vudo_async_process/process_command.hpp"

namespace {

using namespace process_test;

// What the probe prints for the arguments, standard output and standard error together.
std::string probe_output(const std::vector<std::string>& arguments) {
    ProcessCommand command(ASYNC_PROCESS_PROBE);
    command.arg("time-out").std_out(StdioSetting::Piped).std_err(StdioSetting::Piped);
    for (const auto& argument : arguments) command.arg(argument);
    auto child = command.spawn();
    EXPECT_TRUE(child.has_value());
    auto out = run(read_to_end(*child->take_std_out()));
    auto err = run(read_to_end(*child->take_std_err()));
    return out.value_or("") + err.value_or("");
}

TEST(MaxTimeOutSecStorage, SecondsOfTheProgramInputOrTheLargestThirtyTwoBitCount) {
    struct Case {
        std::vector<std::string> arguments;
        std::string micro_sec;
    };
    // Unreadable and missing values both give the default, 4294967295 seconds times 1000000. The
    // last two cases stand on either side of the overflow limit: 18446744073709 is still
    // multiplied, one more gives the largest 64-bit number.
    const std::vector<Case> cases = {
        {{"--time-sec=30"}, "30000000"},
        {{"--time-sec=0"}, "0"},
        {{"--time-sec=thirty"}, "4294967295000000"},
        {{}, "4294967295000000"},
        {{"--time-sec=18446744073709"}, "18446744073709000000"},
        {{"--time-sec=18446744073710"}, "18446744073709551615"},
    };
    for (const Case& c : cases) {
        const std::string output = probe_output(c.arguments);
        // The line break in the searched text makes the whole number match; otherwise "0" would
        // also be found at the start of a longer value.
        EXPECT_NE(output.find("micro-sec: " + c.micro_sec + "\n"), std::string::npos)
            << (c.arguments.empty() ? "" : c.arguments[0]) << "\n"
            << output;
    }
    const std::string fallback = probe_output({"--time-sec=thirty"});
    EXPECT_NE(fallback.find("time out future from console error, using default"), std::string::npos)
        << fallback;
    EXPECT_NE(probe_output({"--time-sec=30"}).find("time-sec set to 30"), std::string::npos);
}

}  // namespace
