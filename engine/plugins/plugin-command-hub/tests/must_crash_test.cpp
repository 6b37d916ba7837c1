// The crash entry through the real engine-host: with feature LiveServiceMustCrash the armed host
// calls the real command hub's 10_7, which ends it by SIGILL before the live engine starts, and
// crash capture writes the minidump in the log directory.

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "host_stage.hpp"
#include "real_hub_stage.hpp"

namespace {

TEST(CommandHubMustCrash, TheHostEndsBySigillAndItsDumpIsWritten) {
    const auto stage = real_hub_stage();
    const auto run =
        stage->run({"--feature-flag=LiveServiceMustCrash"}, "", std::chrono::seconds(120));
    ASSERT_EQ(run.signal(), SIGILL) << run.out;
    EXPECT_NE(run.out.find("service_basic_export_10_06_initialize_crash_handler result: 0"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("service_basic_export_10_07 must_crash"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("service launched: "), std::string::npos) << run.out;

    std::size_t dumps = 0;
    const std::string prefix = "crash-this-" + std::to_string(run.pid) + "-";
    for (const auto& entry :
         std::filesystem::directory_iterator(stage->log_directory("host-test"))) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) != 0 || entry.path().extension() != ".dmp") continue;
        ++dumps;
        EXPECT_EQ(engine_host_e2e::read_file(entry.path()).substr(0, 4), "MDMP") << name;
    }
    EXPECT_EQ(dumps, 1u) << run.out;
}

}  // namespace
