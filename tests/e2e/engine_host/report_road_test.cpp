// The end of the crash road with the real report plug-in beside engine-host: a process with
// crash capture armed and busy threads traps; its reporters (the built-in destination, which
// cannot be reached, then the configured one) report the dump to the crash-report service
// double on 127.0.0.1.
#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host_stage.hpp"
#include "report_service_double.hpp"
#include "test_support.hpp"

namespace {

using engine_host_e2e::all_fixtures_but;
using engine_host_e2e::fixture_file_name;
using engine_host_e2e::HostStage;
using report_service_double::EnvelopeItem;
using report_service_double::ReportServiceDouble;
using ::testing::HasSubstr;
using ::testing::Not;
namespace fs = std::filesystem;

const std::string kKey = "5a4b3c2d1e0f5a4b3c2d1e0f5a4b3c2d";
const std::string kMarker = "environment-marker-7f3e9c";

// The fixtures with the real report plug-in in place of its fixture.
struct ReportStage {
    HostStage stage{all_fixtures_but("plugin-fault-report")};
    ReportServiceDouble service{(stage.dir() / "service").string(), "127.0.0.1"};
    std::string toml = (stage.dir() / "client.toml").string();

    ReportStage() {
        fs::create_symlink(FAULT_REPORT_PLUGIN,
                           stage.dir() / fixture_file_name("plugin-fault-report"));
        std::ofstream(toml) << "[m_sentry.m_tag]\nroad = \"yes\"\n[m_sentry.m_config]\nm_dsn = \""
                            << service.dsn(kKey) << "\"\n";
    }

    std::vector<EnvelopeItem> items(const std::string& type) const { return service.items(type); }

    std::vector<std::string> work_directories() const {
        std::vector<std::string> left;
        const fs::path temporary =
            stage.root() / "shared-file-system/virav-data-root/temporary-data";
        if (fs::exists(temporary))
            for (const auto& entry : fs::directory_iterator(temporary))
                if (entry.path().filename().string().starts_with("r-"))
                    left.push_back(entry.path());
        return left;
    }
};

// A loopback port that nobody listens on.
int closed_port() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(s);
        return 0;
    }
    socklen_t length = sizeof address;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(s);
    return ntohs(address.sin_port);
}

std::string command(const std::string& text) { return test_support::run_command(text); }

// The attachment in a file and unpacked beside it; its listing.
std::string unpack(const EnvelopeItem& attachment, const fs::path& directory) {
    fs::create_directories(directory);
    const fs::path archive = directory / "attachment.tar.gz";
    std::ofstream(archive, std::ios::binary) << attachment.payload;
    const std::string listing = command("tar -tzf '" + archive.string() + "'");
    command("tar -xzf '" + archive.string() + "' -C '" + directory.string() + "'");
    return listing;
}

TEST(ReportRoad, ACrashReachesTheServiceAsAFatalEventWithItsDump) {
    const ReportStage road;
    ASSERT_TRUE(road.service.running());
    // Written before the run's child starts, read by nothing else in this process.
    ::setenv("REPORT_ROAD_MARKER", kMarker.c_str(), 1);  // NOLINT(concurrency-mt-unsafe)
    const auto run = road.stage.run(
        {"--feature-flag=LiveServiceMustCrash", "--toml-config-path=" + road.toml,
         "--built-in-dsn=http://" + kKey + "@127.0.0.1:" + std::to_string(closed_port()) + "/41",
         "--host-select-step-micro-sec=100000", "--host-select-deadline-micro-sec=300000"},
        "command_hub_10_7_must_crash=trap:24", std::chrono::seconds(120));
    ::unsetenv("REPORT_ROAD_MARKER");  // NOLINT(concurrency-mt-unsafe)
    ASSERT_EQ(run.signal(), SIGILL) << run.out;
    // The built-in destination's reporter failed; the configured one reported.
    EXPECT_EQ(engine_host_e2e::count_of(run.out, "crash_closure error: "), 1u) << run.out;

    const fs::path log = road.stage.log_directory("host-test");
    std::vector<fs::path> dumps;
    for (const auto& entry : fs::directory_iterator(log))
        if (entry.path().extension() == ".dmp") dumps.push_back(entry.path());
    ASSERT_EQ(dumps.size(), 1u) << run.out;
    const std::string dump_name = dumps[0].filename().string();
    EXPECT_TRUE(dump_name.starts_with("crash-this-" + std::to_string(run.pid) + "-")) << dump_name;

    const auto events = road.items("event");
    ASSERT_EQ(events.size(), 1u) << run.out;
    const auto event = events[0].json();
    EXPECT_EQ(event["level"], "fatal");
    EXPECT_EQ(event["logger"], fixture_file_name("plugin-fault-report") + "-dmp");
    EXPECT_EQ(event["tags"]["road"], "yes");
    EXPECT_EQ(event["tags"]["z_default_dsn"], "TomlConfiguredDsn");
    const std::string message = event["message"]["formatted"];
    ASSERT_TRUE(message.starts_with("dmp-" + dump_name + "\n\n{\n")) << message;
    const auto record = nlohmann::ordered_json::parse(message.substr(message.find("\n\n") + 2));
    EXPECT_EQ(record["m_dump_file_path"], dumps[0].string());
    ASSERT_TRUE(record["m_info_system"].is_object()) << message;
    std::vector<std::string> info_keys;
    for (const auto& [key, value] : record["m_info_system"].items()) info_keys.push_back(key);
    EXPECT_EQ(info_keys, (std::vector<std::string>{"p_cpu_info", "p_gpu_info", "p_total_memory",
                                                   "p_available_memory", "p_kernel_version",
                                                   "p_long_os_version", "p_os_version", "p_disk"}));
    EXPECT_EQ(road.items("session").back().json()["status"], "crashed");

    const auto attachments = road.items("attachment");
    ASSERT_EQ(attachments.size(), 1u);
    EXPECT_EQ(attachments[0].header["filename"], "report-dmp-" + dump_name + ".tar.gz");
    const fs::path unpacked = road.stage.dir() / "unpacked";
    const std::string listing = unpack(attachments[0], unpacked);
    EXPECT_THAT(listing, HasSubstr("log-copied-host-test/" + dump_name + "\n"));
    EXPECT_THAT(listing, HasSubstr("log-copied-host-test/.check-digest-"));
    // The dump is the one in the log directory, which the report left as it was.
    EXPECT_EQ(engine_host_e2e::read_file(unpacked / "log-copied-host-test" / dump_name),
              engine_host_e2e::read_file(dumps[0]));
    const std::string yaml = command("obj2yaml '" + dumps[0].string() + "'");
    EXPECT_THAT(yaml, HasSubstr("- Type:            ThreadList"));
    EXPECT_THAT(yaml, HasSubstr("- Type:            Exception"));
    EXPECT_THAT(yaml, HasSubstr("Exception Code:  0x4"));
    EXPECT_EQ(road.work_directories(), std::vector<std::string>{});

    // Neither the environment nor the DSN's key left the machine or reached the report.
    for (const auto& request : road.service.requests()) {
        EXPECT_THAT(request.body, Not(HasSubstr(kMarker)));
        EXPECT_THAT(request.body, Not(HasSubstr(kKey)));
        for (const auto& [name, value] : request.headers)
            EXPECT_THAT(value, Not(HasSubstr(kMarker)));
    }
    EXPECT_EQ(
        command("grep -r -l -e '" + kMarker + "' -e '" + kKey + "' '" + unpacked.string() + "'"),
        "");
    EXPECT_EQ(command("grep -r -l -e '" + kKey + "' '" + log.string() + "'"), "");
    EXPECT_THAT(run.out, Not(HasSubstr(kKey)));
}

}  // namespace
