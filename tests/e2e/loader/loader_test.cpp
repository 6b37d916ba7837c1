// The loader seen from outside: a host process finds, opens and calls its plug-ins, hands over its
// registry once, and reports missing libraries and entries through the throttled printer.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "test_process.hpp"
#include "vizuzaror_base/platform_constants.hpp"

namespace {

namespace fs = std::filesystem;
using test_support::count_of;
using test_support::run_capture;

const std::string kProbeFile = fs::path(LOADER_PROBE).filename();

std::string run_host(const std::string& host, const std::string& scene) {
    const auto run = run_capture({host, scene});
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("host: prints ended: yes"), std::string::npos) << run.out;
    return run.out;
}

std::string line_after(const std::string& out, const std::string& tag) {
    const std::size_t at = out.find(tag);
    if (at == std::string::npos) return "";
    const std::size_t start = at + tag.size();
    return out.substr(start, out.find('\n', start) - start);
}

// A private tree with the host in <root>/host: the loader looks in <root>/<name>,
// <root>/host/<name>, <root> and <root>/host, in this order.
class LayoutTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "loader-layout-XXXXXX").string();
        ASSERT_TRUE(mkdtemp(pattern.data()));
        root_ = fs::canonical(pattern);
        fs::create_directories(root_ / "host");
        fs::copy_file(LOADER_HOST, host());
    }
    void TearDown() override { fs::remove_all(root_); }

    std::string host() const { return (root_ / "host" / "loader-host").string(); }
    fs::path candidate(int position) const {
        const fs::path dirs[] = {root_ / "plugin-loader-probe",
                                 root_ / "host" / "plugin-loader-probe", root_, root_ / "host"};
        return dirs[position];
    }
    void place_probe(int position) {
        fs::create_directories(candidate(position));
        fs::copy_file(LOADER_PROBE, candidate(position) / kProbeFile);
    }

    fs::path root_;
};

TEST_F(LayoutTest, FirstCandidateWithTheFileIsOpened) {
    struct Case {
        std::vector<int> present;
        int chosen;
    };
    const Case cases[] = {{{0, 1, 2, 3}, 0}, {{1, 2, 3}, 1}, {{2, 3}, 2}, {{3}, 3}, {{0, 3}, 0}};
    for (const auto& c : cases) {
        for (int position = 0; position < 4; ++position)
            fs::remove(candidate(position) / kProbeFile);
        for (int position : c.present) place_probe(position);
        const std::string out = run_host(host(), "where");
        EXPECT_EQ(line_after(out, "host: result: "), "0") << out;
        EXPECT_EQ(line_after(out, "host: loaded from: "),
                  (candidate(c.chosen) / kProbeFile).string())
            << out;
        // The chosen directory leads PATH from now on.
        EXPECT_EQ(line_after(out, "host: PATH: ").rfind(candidate(c.chosen).string() + ":", 0), 0u)
            << out;
        const std::string plugin_path = line_after(out, "host: QT_PLUGIN_PATH: ");
        EXPECT_TRUE(plugin_path == candidate(c.chosen).string() ||
                    plugin_path.rfind(candidate(c.chosen).string() + ":", 0) == 0)
            << out;
        EXPECT_NE(out.find("lib file exist: " + (candidate(c.chosen) / kProbeFile).string()),
                  std::string::npos)
            << out;
    }
}

TEST_F(LayoutTest, NoCandidateOrAnUnloadableFileFails) {
    std::string out = run_host(host(), "where");
    EXPECT_EQ(line_after(out, "host: result: "), "-1") << out;
    EXPECT_NE(out.find("plugin_c_loader_probe_01_0_where loading error: "), std::string::npos)
        << out;
    EXPECT_NE(out.find("library path not found: PluginLibraryNameWithArch {"), std::string::npos)
        << out;

    // A readable file ends the search even when it is no library.
    fs::create_directories(candidate(0));
    { std::ofstream(candidate(0) / kProbeFile) << "not a library"; }
    place_probe(1);
    out = run_host(host(), "where");
    EXPECT_EQ(line_after(out, "host: result: "), "-1") << out;
    EXPECT_NE(out.find("DlOpen {"), std::string::npos) << out;
}

const std::string kHost = LOADER_HOST;

TEST(Loader, RacingFirstCallsHandOverOnce) {
    const std::string out = run_host(kHost, "race");
    EXPECT_EQ(line_after(out, "host: race: "), "8 reached, 8 shared") << out;
    EXPECT_EQ(count_of(out, "env is passing: "), 1u) << out;
    EXPECT_EQ(count_of(out, "once_cell_library loading library:"), 1u) << out;
    EXPECT_NE(out.find("new_plugin_library_loaded:\n[\n    HitLibraryElementDebugInfo {"),
              std::string::npos)
        << out;
}

TEST(Loader, PluginSeesTheHostsSettings) {
    const std::string out = run_host(kHost, "setting");
    EXPECT_EQ(line_after(out, "host: plugin sees: "), "host-chosen-suffix") << out;
}

// The directories one library made and the argument list reach the plug-in through the registry:
// it knows the host's directory by its resolved path, through a symbolic link in the asked path.
TEST(Loader, PluginKnowsTheDirectoriesTheHostMade) {
    std::string pattern = (fs::temp_directory_path() / "loader-facts-XXXXXX").string();
    ASSERT_TRUE(mkdtemp(pattern.data()));
    const fs::path root = fs::canonical(pattern);
    fs::create_directory(root / "real");
    fs::create_directory_symlink(root / "real", root / "link");
    const std::string asked = (root / "link" / "made").string();
    const auto run = run_capture({kHost, "facts", asked});
    EXPECT_EQ(run.status, 0) << run.out;
    const std::string resolved = (root / "real" / "made").string();
    EXPECT_EQ(line_after(run.out, "host: host made: "), resolved) << run.out;
    EXPECT_EQ(line_after(run.out, "host: plugin knows: "), resolved + " " + asked) << run.out;
    fs::remove_all(root);
}

TEST(Loader, MissingLibraryFailsEveryCallAndPrintsOnce) {
    const std::string out = run_host(kHost, "missing-library");
    EXPECT_EQ(count_of(out, "host: result: -1\n"), 2u) << out;
    const std::string attempt =
        "once_cell_library loading library:\nPluginLibraryNameWithArch {\n    m_library_name: "
        "\"plugin-face-mood\",";
    EXPECT_NE(out.find("max_count: 256, current count: 0"), std::string::npos) << out;
    EXPECT_NE(out.find("max_count: 256, current count: 1"), std::string::npos) << out;
    EXPECT_EQ(count_of(out, attempt), 2u) << out;
    // The first failure is printed at once; the second waits for the next window.
    EXPECT_EQ(count_of(out, "plugin_c_face_mood_11_0_video_python_face_task loading error: "), 1u)
        << out;
    EXPECT_EQ(count_of(out, " as end\ncount: 1"), 1u) << out;
    EXPECT_NE(out.find("library path not found: "), std::string::npos) << out;
}

TEST(Loader, MissingLibraryIsNoLongerSearchedAfterTheAttemptLimit) {
    const std::string out = run_host(kHost, "limit");
    EXPECT_EQ(line_after(out, "host: limit: "), "260 failed") << out;
    // 257 attempts search the four directories; the later calls fail before any search.
    EXPECT_EQ(count_of(out, "check loading: "), 257u * 4) << out.substr(0, 4000);
    EXPECT_EQ(count_of(out, ", current count: "), 2u) << out.substr(0, 4000);
    const std::size_t loader = out.find("host: loader: ");
    ASSERT_NE(loader, std::string::npos) << out.substr(0, 4000);
    EXPECT_NE(
        out.find(", when loading PluginLibraryNameWithArch {\n    m_library_name: "
                 "\"plugin-motion-rig\",\n    m_library_arch: \"" +
                     std::string(vizuzaror_base::kTargetTriple) + "\",\n}, reached max count: 256",
                 loader),
        std::string::npos)
        << out.substr(loader);
}

TEST(Loader, MissingEntryFailsAndPresentEntryAnswersZero) {
    const std::string out = run_host(kHost, "missing-symbol");
    EXPECT_EQ(count_of(out, "host: result: -1\n"), 2u) << out;
    EXPECT_EQ(line_after(out, "host: present: "), "0") << out;
    EXPECT_NE(out.find("plugin_c_screen_probe_20_00_capture_screen_image loading error: "),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("symbol not found: "), std::string::npos) << out;
    EXPECT_NE(out.find(", symbol name: plugin_c_screen_probe_20_00_capture_screen_image, type "
                       "name: unsafe extern \"C\" fn() -> i32"),
              std::string::npos)
        << out;
}

TEST(Loader, FailedHandOverIsTriedAgain) {
    const std::string out = run_host(kHost, "flaky");
    const std::size_t failed = out.find("host: result: -1, shared: no\n");
    ASSERT_NE(failed, std::string::npos) << out;
    EXPECT_NE(out.find("host: result: 0, shared: yes\n", failed), std::string::npos) << out;
    EXPECT_EQ(count_of(out, "env is passing: "), 1u) << out;
    EXPECT_NE(out.find("pass context env error: 7, library_name: PluginLibraryNameWithArch {"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find(", symbol_name: plugin_c_loader_flaky_09_0_set_env_ref"), std::string::npos)
        << out;
}

}  // namespace
