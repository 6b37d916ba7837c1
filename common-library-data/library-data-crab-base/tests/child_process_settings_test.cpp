#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_process.hpp"

namespace {

TEST(ChildProcessSettings, ProcessPassesItsOwnValuesOn) {
    const auto run = test_support::run_capture(
        {CRAB_SETTINGS_PROBE, "--log-level=debug", "--console-log=0",
         "--service-process-id=11:4242,0:512", "--target-watching-process-id=4242",
         "--feature-future-method=syncblockinglaunchffi", "--rooting-directory=/tmp/crab-root",
         "--log-directory-suffix=child-suffix"});
    ASSERT_EQ(run.status, 0) << run.out;
    std::vector<std::string> lines;
    for (std::size_t at = run.out.find("probe: "); at != std::string::npos;
         at = run.out.find("probe: ", at + 1))
        lines.push_back(run.out.substr(at + 7, run.out.find('\n', at) - at - 7));
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "--console-log=0", "--log-directory-suffix=child-suffix",
                         "--log-level=debug", "--rooting-directory=/tmp/crab-root",
                         "--service-process-id=0:512;11:4242", "--target-watching-process-id=4242",
                         "--feature-future-method=SyncBlockingLaunchFFI"}))
        << run.out;
}

}  // namespace
