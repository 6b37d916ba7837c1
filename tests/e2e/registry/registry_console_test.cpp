// The miss text leaves the process in one write call, so that console lines of several threads
// and processes never interleave. strace shows the calls.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string read_file(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(RegistryConsole, TheMissTextIsOneWriteToStandardOutput) {
    const std::string trace =
        ::testing::TempDir() + "registry_probe." + std::to_string(::getpid()) + ".strace";
    if (std::system("strace -o /dev/null true >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "strace cannot trace here";
    // The leak checker cannot run under a tracer.
    const std::string command =
        "ASAN_OPTIONS=detect_leaks=0 strace -f -qq -e trace=write -e signal=none -s 4096 -o '" +
        trace + std::string("' '") + REGISTRY_PROBE + "' >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const std::string traced = read_file(trace);
    std::remove(trace.c_str());
    std::vector<std::string> stdout_writes;
    std::istringstream lines(traced);
    for (std::string line; std::getline(lines, line);)
        if (line.find("write(1, ") != std::string::npos) stdout_writes.push_back(line);
    ASSERT_EQ(stdout_writes.size(), 1u) << traced;
    // strace shows line feeds as \n: both entries and the closing blank line are in the one call.
    EXPECT_THAT(stdout_writes[0],
                testing::HasSubstr(
                    "write(1, \"CrateError, 2:\\n[\\n    src/registry/global_ref_sync.cpp:"));
    EXPECT_THAT(stdout_writes[0], testing::HasSubstr("ProbeElement-"));
    EXPECT_THAT(stdout_writes[0],
                testing::HasSubstr(", Option<u64> value_unwrap_position is empty,\\n]\\n\\n\""));
}

}  // namespace
