// Finding the reporter executable and starting it: exact name and execute bit, argument order,
// exit statuses, signals and the wait deadline.
#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stop_token>
#include <thread>

#include "crash_test_support.hpp"
#include "vudo_crash_collection/external_process_launcher.hpp"

namespace {

using namespace vudo_crash_collection;
using namespace std::chrono_literals;
using ::testing::HasSubstr;
namespace fs = std::filesystem;

// Checks how the reporter executable is found and how it is run. The search tests build small
// directory trees, or use bare paths, and compare the launcher that from_paths picks from the
// running executable's path and the optional path of the code. The launch tests write a shell
// script in the reporter's place, start it with a handoff and settings, and read back what the
// script recorded or the error that came out. Both groups create their files through the helper
// below.
void make_file(const fs::path& path, const std::string& content, bool executable) {
    fs::create_directories(path.parent_path());
    // The temporary stream is closed at the end of this statement. That matters for the scripts
    // run later, since Linux refuses to execute a file that is still open for writing.
    std::ofstream(path) << content;
    // Sets the mode explicitly, so the execute bits do not depend on the umask.
    fs::permissions(path, executable ? fs::perms(0755) : fs::perms(0644));
}

TEST(ReporterSearch, RunningExecutableWhenTheCodeIsPartOfItOrBesideIt) {
    // With no path for the code, the running executable itself is taken, split into directory and
    // file name.
    const auto own = ExternalProcessLauncher::from_paths("/opt/app/bin/engine-host", std::nullopt);
    ASSERT_TRUE(own);
    EXPECT_EQ(*own, (ExternalProcessLauncher{"/opt/app/bin", "engine-host"}));
    // The code lies in the same directory as the running executable, so that executable is chosen
    // even though it is named "ui". The space at the end of the library path must not disturb the
    // comparison.
    const auto beside = ExternalProcessLauncher::from_paths("/opt/app/bin/ui",
                                                            std::string("/opt/app/bin/libx.so "));
    ASSERT_TRUE(beside);
    EXPECT_EQ(*beside, (ExternalProcessLauncher{"/opt/app/bin", "ui"}));
}

// Each entry before "g" fails one condition: the execute bit, the exact name or being a regular
// file. The code's path lies outside /usr/bin, so the running executable does not count and the
// tree around the code is searched.
TEST(ReporterSearch, FindsOnlyAnExecutableFileNamedExactlyEngineHost) {
    crash_test::TempDir dir;
    const fs::path root = dir.path / "app";
    make_file(root / "a" / "engine-host", "", false);       // not executable
    make_file(root / "b" / "engine-host.sh", "", true);     // longer name
    make_file(root / "c" / "my-engine-host", "", true);     // name contains it
    make_file(root / "d" / "librtc-adapter.so", "", true);  // the old "rtc" match
    make_file(root / "e" / "ENGINE-HOST", "", true);        // other capitalisation
    fs::create_directories(root / "f" / "engine-host");     // a directory
    make_file(root / "g" / "engine-host", "", true);        // the one
    make_file(root / "h" / "engine-host", "", true);        // later in path order
    const auto found = ExternalProcessLauncher::from_paths(
        "/usr/bin/electron", (root / "addons" / "libaddon.so").string());
    ASSERT_TRUE(found) << found.error().detailed();
    EXPECT_EQ(*found, (ExternalProcessLauncher{(root / "g").string(), "engine-host"}));

    // With both matches gone only the near misses are left, and the search must return an error
    // rather than settle for one of them.
    fs::remove(root / "g" / "engine-host");
    fs::remove(root / "h" / "engine-host");
    const auto none = ExternalProcessLauncher::from_paths(
        "/usr/bin/electron", (root / "addons" / "libaddon.so").string());
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error().size(), 3u);
    EXPECT_THAT(none.error().compact(),
                HasSubstr(", exec file path not found: ExternalProcessLauncher"));
}

// A dot-named file is another name; a link named "engine-host" to an executable file counts,
// one to a file that may not be executed does not.
TEST(ReporterSearch, ADotNamedFileIsNoReporterAndALinkNamedEngineHostIsOne) {
    crash_test::TempDir dir;
    const fs::path root = dir.path / "app";
    make_file(root / "a" / ".engine-host", "", true);
    make_file(root / "b" / "engine-host.", "", true);
    make_file(root / "real" / "tool", "", true);
    make_file(root / "real" / "plain", "", false);
    fs::create_directories(root / "c");
    // A relative link target is resolved from the link's own directory, so this leads to
    // app/real/plain, which has mode 0644. "c" comes before "d" in path order, so the search must
    // pass over this link to reach the good one.
    fs::create_symlink("../real/plain", root / "c" / "engine-host");
    fs::create_directories(root / "d");
    // The name is taken from the link and the execute bit from its target: "tool" alone would not
    // match by name.
    fs::create_symlink("../real/tool", root / "d" / "engine-host");
    const auto found = ExternalProcessLauncher::from_paths(
        "/usr/bin/electron", (root / "addons" / "libaddon.so").string());
    ASSERT_TRUE(found) << found.error().detailed();
    EXPECT_EQ(*found, (ExternalProcessLauncher{(root / "d").string(), "engine-host"}));

    // Now only the link to the non-executable file is left, and it must not be accepted.
    fs::remove(root / "d" / "engine-host");
    EXPECT_FALSE(ExternalProcessLauncher::from_paths("/usr/bin/electron",
                                                     (root / "addons" / "libaddon.so").string()));
}

// Directories that appear and vanish while the search walks (a crash handler's tree is not
// still), and a name that is not UTF-8, are no failures: the search finds the reporter each time.
TEST(ReporterSearch, DirectoriesVanishingDuringTheSearchAreGone) {
    crash_test::TempDir dir;
    const fs::path root = dir.path / "app";
    make_file(root / "g" / "engine-host", "", true);
    // The byte 0xE9 followed by "t" is not valid UTF-8, so the walk meets a name that cannot be
    // converted as such.
    make_file(root / "\xe9t\xe9" / "notes", "", false);
    const std::string churn = (root / "churn").string();
    // Made before the thread starts, because mkdir does not create missing parents. The thread is
    // also declared after the temporary directory, so it is joined before that directory goes
    // away.
    fs::create_directories(churn);
    // Stopped and joined when the test leaves, also through a failed assertion.
    std::jthread remover([&](const std::stop_token& stop) {
        while (!stop.stop_requested()) {
            for (int i = 0; i < 16; ++i) {
                const std::string d = churn + "/d" + std::to_string(i);
                ::mkdir(d.c_str(), 0755);
                ::mkdir((d + "/sub").c_str(), 0755);
            }
            // All sixteen directories exist before the first is removed, which gives the walk time
            // to enter one that then vanishes. "sub" goes first, since rmdir only removes empty
            // directories.
            for (int i = 0; i < 16; ++i) {
                const std::string d = churn + "/d" + std::to_string(i);
                ::rmdir((d + "/sub").c_str());
                ::rmdir(d.c_str());
            }
        }
    });
    // Whether a search meets a vanishing directory is a matter of timing, so it is repeated; the
    // index in the message tells which round failed.
    for (int i = 0; i < 200; ++i) {
        const auto found = ExternalProcessLauncher::from_paths(
            "/usr/bin/electron", (root / "addons" / "libaddon.so").string());
        ASSERT_TRUE(found) << "search " << i << ": " << found.error().detailed();
        EXPECT_EQ(*found, (ExternalProcessLauncher{(root / "g").string(), "engine-host"}));
    }
}

// Quotes inside a value are escaped, so /a "b" prints as "/a \"b\"", and each field has its own
// indented line with a trailing comma.
TEST(ReporterSearch, DebugForm) {
    EXPECT_EQ((ExternalProcessLauncher{"/a \"b\"", "engine-host"}).debug_text(),
              "ExternalProcessLauncher {\n    m_launcher_directory: \"/a \\\"b\\\"\",\n"
              "    m_launcher_file_name: \"engine-host\",\n}");
}

// Runs a script as the reporter. GoogleTest builds a new fixture for each test, so a test may
// change the settings without affecting the next. The first argument list goes before the handoff
// argument, the second after it.
class ReporterLaunch : public ::testing::Test {
  protected:
    crash_test::TempDir dir;
    ReporterLaunchSettings settings{
        {"--console-log=0", "--log-level=debug"}, {"/opt/crashed", "--x=1", "a b"}, 20s};
    ContextSharedElementCrashPasserStruct handoff =
        ContextSharedElementCrashPasserStruct::default_setting(
            "/var/log/app", {}, NativeBuildTargetInfo::from_compiled_build_info());

    // The script writes its working directory, then $0 and each argument on a line of its own, to
    // out.txt, and then runs the body. The first write truncates out.txt, so it holds the latest
    // run only. Calling this again replaces the script.
    ExternalProcessLauncher reporter(const std::string& body) {
        make_file(dir.path / "bin" / "engine-host",
                  "#!/bin/sh\npwd > '" + (dir.path / "out.txt").string() +
                      "'\nfor a in \"$0\" \"$@\"; do echo \"$a\" >> '" +
                      (dir.path / "out.txt").string() + "'; done\n" + body,
                  true);
        return {(dir.path / "bin").string(), "engine-host"};
    }
};

TEST_F(ReporterLaunch, StartsInItsDirectoryWithSettingsHandoffAndArguments) {
    const auto launcher = reporter("exit 0\n");
    ASSERT_TRUE(launcher.launch_external_process(handoff, settings));
    // The launch returns after the reporter has ended, so the file is complete here.
    std::istringstream out(crash_test::read_text(dir.path / "out.txt"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(out, line);) lines.push_back(line);
    // The first line is the working directory and the second is $0, which shows a start by
    // relative name from the reporter's own directory. "a b" would take two lines if it were split
    // on the way.
    const std::vector<std::string> expected = {
        (dir.path / "bin").string(),
        "./engine-host",
        "--console-log=0",
        "--log-level=debug",
        "--crash-passer=" + *handoff.to_custom_argument_value_string(),
        "/opt/crashed",
        "--x=1",
        "a b"};
    EXPECT_EQ(lines, expected);
}

// The reporter gets the standard streams and no socket of the crashed process: a listening
// socket made without close-on-exec, as Asio makes its sockets, is not among its descriptors.
TEST_F(ReporterLaunch, TheReporterInheritsNoSocketOfTheProcess) {
    const int listening = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listening, 0);
    // Zeroed, so the port stays 0 and the kernel picks a free one; the test cannot collide with a
    // port in use.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listening, 1), 0);
    const fs::path listing = dir.path / "fds.txt";
    // $$ is the script's own process id, so the listing shows the descriptors the reporter was
    // given, not those of ls.
    const auto launcher = reporter("ls -l /proc/$$/fd > '" + listing.string() + "'\nexit 0\n");
    ASSERT_TRUE(launcher.launch_external_process(handoff, settings));
    ::close(listening);
    const std::string fds = crash_test::read_text(listing);
    // Finding standard error proves the listing was really written; otherwise the check for no
    // socket would also pass on an empty file.
    EXPECT_THAT(fds, HasSubstr(" 2 -> "));
    EXPECT_THAT(fds, ::testing::Not(HasSubstr("socket:"))) << fds;
}

// The number in the error is the raw wait status: exit code 1 sits in the second byte and gives
// 256, while death by signal 9 gives 9.
TEST_F(ReporterLaunch, FailuresOfTheChild) {
    struct Case {
        const char* body;
        const char* error;
    };
    for (const Case& c :
         {Case{"exit 1\n",
               "exit error: ExitStatus(unix_wait_status(256)), detail: ExternalProcessLauncher {"},
          Case{"kill -9 $$\n", "exit error: ExitStatus(unix_wait_status(9)), detail: "}}) {
        SCOPED_TRACE(c.body);
        const auto result = reporter(c.body).launch_external_process(handoff, settings);
        ASSERT_FALSE(result);
        EXPECT_THAT(result.error().compact(), HasSubstr(c.error));
    }
    // The directory exists but the scripts are in "bin" below it, so the start itself fails with
    // code 2 and there is no exit status to report.
    const ExternalProcessLauncher missing{dir.path.string(), "engine-host"};
    const auto result = missing.launch_external_process(handoff, settings);
    ASSERT_FALSE(result);
    EXPECT_THAT(
        result.error().compact(),
        HasSubstr("extern process error: Os { code: 2, message: \"No such file or directory\" }"));
}

TEST_F(ReporterLaunch, ChildStillRunningAtTheDeadlineIsKilled) {
    settings.wait_deadline = 200ms;
    // exec turns the shell into sleep, so the process killed at the deadline is the sleeper itself
    // and none is left behind.
    const auto launcher = reporter("exec sleep 30\n");
    const long started = crash_test::now_ms();
    const auto result = launcher.launch_external_process(handoff, settings);
    // The bound lies between the 200 ms deadline and the 30 s sleep, so passing means the launch
    // did not wait for the sleep to end, with room for a slow machine.
    EXPECT_LT(crash_test::now_ms() - started, 10000);
    ASSERT_FALSE(result);
    EXPECT_THAT(result.error().compact(),
                HasSubstr("wait deadline error: still running after 200 ms, killed"));
}

}  // namespace
