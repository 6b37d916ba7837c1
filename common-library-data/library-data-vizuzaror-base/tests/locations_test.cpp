/*
 * Runs the program LOCATIONS_PROBE as a child process with chosen arguments and environment, and
 * checks the directories, settings and log texts it prints. A "probe:" argument makes the child
 * print an answer as a "name: value" line. run_locations_probe collects the whole output and
 * line_of picks the first answer of a name from it, so repeated probes are checked by searching or
 * counting full lines instead. Directories that the child creates lie below a Sandbox, which must
 * outlive the checks that look at the disk. One test loads LOCATIONS_LIBRARY into the test process
 * itself and asks it for its path.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "test_process.hpp"
#include "vizuzaror_base/platform_constants.hpp"

namespace {

namespace fs = std::filesystem;
using test_support::run_capture;

// A sandbox directory with a HOME and a root of its own.
struct Sandbox {
    // May be reached through a symbolic link when the system's temporary directory is one, so
    // tests that compare with the child's canonical paths pass it through fs::canonical first.
    fs::path dir;
    Sandbox() {
        // mkdtemp replaces the six X characters in place, so the pattern has to be a writable
        // string and not a literal.
        std::string pattern = (fs::temp_directory_path() / "locations-test-XXXXXX").string();
        dir = ::mkdtemp(pattern.data());
    }
    ~Sandbox() {
        // With an error code, remove_all reports a failure there instead of throwing out of the
        // destructor. Links inside the sandbox are removed without following them.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

// The value of the first line "<what>: value". The line feed in front of the key keeps "root" from
// matching inside "work-root: ". A missing line gives a marker text, so that the failing
// comparison names what was not printed.
std::string line_of(const std::string& out, const std::string& what) {
    const std::string key = what + ": ";
    const auto at = out.find("\n" + key);
    if (at == std::string::npos) return "<missing " + what + ">";
    // Skips the line feed and the key: in "\nroot: /a\n" the match is at 0 and the key has 6
    // characters, so the value begins at 7.
    const auto begin = at + 1 + key.size();
    // Without a closing line feed the length becomes huge and substr cuts it at the end of the
    // text, so a last line still gives its value.
    return out.substr(begin, out.find('\n', begin) - begin);
}

std::string run_locations_probe(const std::vector<std::string>& args,
                                const std::vector<std::string>& env) {
    // The options and probes follow the program's path in the order given, which matters to tests
    // where one probe changes what a later one answers.
    std::vector<std::string> argv = {LOCATIONS_PROBE};
    argv.insert(argv.end(), args.begin(), args.end());
    const auto result = run_capture(argv, &env);
    // EXPECT and not ASSERT, because the fatal checks of GoogleTest work only in functions that
    // return void. The output is returned even when the child failed.
    EXPECT_EQ(result.status, 0) << result.out;
    // The added line feed lets line_of find an answer on the very first line, too.
    return "\n" + result.out;
}

// The root is given through a symbolic link while the expected paths start at the link's target,
// so an answer that kept the link would fail. HOME names a directory that does not exist, so
// falling back to it would show as well.
TEST(Locations, TreeBelowTheWorkRootIsCreatedAndCanonical) {
    Sandbox box;
    fs::create_directories(box.dir / "real");
    fs::create_directory_symlink(box.dir / "real", box.dir / "link");
    const std::string real_root = fs::canonical(box.dir / "real").string();
    const std::string work = real_root + "/shared-file-system/virav-data-root";
    const std::vector<std::string> env = {"VIRAV_DATA_ROOT=" + (box.dir / "link").string(),
                                          "HOME=/nonexistent"};
    // The arguments carry spaces on purpose: " run-7 " is trimmed to "run-7", while the inner
    // spaces of "v 1.2" and "my job" come back as "v-1.2" and "my-job".
    const std::string out = run_locations_probe(
        {"probe:work-root", "--log-directory-suffix= run-7 ", "probe:log",
         "probe:temporary=", "probe:temporary=job", "probe:symbol=v 1.2", "probe:cached=x",
         "probe:image-class", "probe:build-cache", "probe:random", "probe:random",
         "probe:random-suffix=my job", "probe:memory-shared"},
        env);
    EXPECT_EQ(line_of(out, "work-root"), work);
    EXPECT_EQ(line_of(out, "log"), work + "/log/run-7");
    EXPECT_EQ(line_of(out, "temporary"), work + "/temporary-data");
    // The second "temporary" answer is out of reach for line_of, which stops at the first, so the
    // whole line is searched for.
    EXPECT_NE(out.find("temporary: " + work + "/temporary-data/job\n"), std::string::npos);
    EXPECT_EQ(line_of(out, "symbol"), work + "/sym-directory/v-1.2/app-main");
    EXPECT_EQ(line_of(out, "cached"), work + "/cached-data/x");
    EXPECT_EQ(line_of(out, "image-class"), work + "/cached-data/image-class");
    EXPECT_EQ(line_of(out, "build-cache"), work + "/log/build-cache");
    for (const char* dir :
         {"log/run-7", "temporary-data/job", "sym-directory/v-1.2/app-main", "cached-data/x"})
        EXPECT_TRUE(fs::is_directory(fs::path(work) / dir)) << dir;

    // Random directories: new names each time, no colons, below temporary-data/r.
    std::vector<std::string> randoms;
    // The colon right after "random" keeps "random-suffix: " lines out. A match takes the line
    // feed before its line but leaves the one after it, so two neighbouring lines both match.
    const std::regex random_line("\nrandom: ([^\n]*)");
    for (auto it = std::sregex_iterator(out.begin(), out.end(), random_line);
         it != std::sregex_iterator(); ++it)
        randoms.push_back((*it)[1]);
    // Fatal, because the next check indexes both entries.
    ASSERT_EQ(randoms.size(), 2u);
    EXPECT_NE(randoms[0], randoms[1]);
    for (const auto& r : randoms) {
        // rfind with position 0 can match only at the front, so a result of 0 means that the text
        // starts with this prefix.
        EXPECT_EQ(r.rfind(work + "/temporary-data/r/r-", 0), 0u) << r;
        EXPECT_EQ(fs::path(r).filename().string().find(':'), std::string::npos) << r;
        EXPECT_TRUE(fs::is_directory(r)) << r;
    }
    EXPECT_EQ(line_of(out, "random-suffix").rfind(work + "/temporary-data/r/s-my-job-", 0), 0u);
    // Only the shape of the date is checked, so the result does not depend on the day of the run.
    EXPECT_TRUE(
        std::regex_match(line_of(out, "memory-shared"),
                         std::regex(work + "/temporary-data/memory-shared/\\d{4}-\\d{2}-\\d{2}")));
}

// Each row gives the child options and variables and the root it must print. The directory option
// wins over HOME, and so does VIRAV_DATA_ROOT; an option or variable that is empty counts as not
// given.
TEST(Locations, RootResolutionTable) {
    Sandbox box;
    const std::string home = box.dir.string();
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> env;
        std::string root;
    };
    // In the first row the outer spaces go, "//" becomes "/" and the back-slash becomes "/", which
    // turns "//a\b" into "/a/b". The third row shows that a trailing slash of HOME is kept.
    const Case cases[] = {
        {{"--rooting-directory=  " + home + "//a\\b  "}, {"HOME=/elsewhere"}, home + "/a/b"},
        {{}, {"VIRAV_DATA_ROOT=" + home + "/v", "HOME=/elsewhere"}, home + "/v"},
        {{}, {"HOME=" + home + "/h/"}, home + "/h/"},
        // An empty variable is unset: it never makes "/" the root.
        {{}, {"VIRAV_DATA_ROOT=", "HOME=" + home + "/h"}, home + "/h"},
        {{"--rooting-directory="}, {"HOME=" + home + "/h"}, home + "/h"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        args.push_back("probe:root");
        args.push_back("probe:work-root");
        const std::string out = run_locations_probe(args, c.env);
        EXPECT_EQ(line_of(out, "root"), c.root) << out;
        EXPECT_NE(out.find("current process id: "), std::string::npos);
        EXPECT_NE(out.find("method_or_default_type: ContextSharedElementRootDirectoryPath"),
                  std::string::npos);
    }
    // Neither variable: the directory of the code that resolved the root (here the probe program).
    const std::string out = run_locations_probe({"probe:root"}, {});
    // The child prints a canonical path, so the expected directory is taken from the canonical
    // path of the program.
    EXPECT_EQ(line_of(out, "root"), fs::canonical(LOCATIONS_PROBE).parent_path().string()) << out;
    EXPECT_NE(out.find("method_or_default_type: String error: CrateError, 2:"), std::string::npos)
        << out;
}

TEST(Locations, LogSuffixThatLeavesTheLogDirectoryIsRefused) {
    Sandbox box;
    const std::string work =
        fs::canonical(box.dir).string() + "/shared-file-system/virav-data-root";
    const std::vector<std::string> env = {"VIRAV_DATA_ROOT=" + box.dir.string()};
    // Three ways out of the log directory: climbing at once, an absolute path, and a path that
    // starts inside but climbs further than it went down, as "a/../../b" comes to "../b".
    for (const std::string bad : {"../../escape", "/etc", "a/../../b"}) {
        const std::string out =
            run_locations_probe({"--log-directory-suffix=" + bad, "probe:log"}, env);
        // A refused suffix falls back to a directory named by the date, and the refusal is logged.
        EXPECT_TRUE(
            std::regex_match(line_of(out, "log"), std::regex(work + "/log/\\d{4}-\\d{2}-\\d{2}")))
            << out;
        EXPECT_NE(out.find("log directory suffix refused"), std::string::npos);
    }
    // An empty suffix is not refused: the log directory itself is used, without a date.
    std::string out = run_locations_probe({"--log-directory-suffix=", "probe:log"}, env);
    EXPECT_EQ(line_of(out, "log"), work + "/log");
    // The probes run in order, so the three log answers show the suffix from the option, the
    // replacement, and the state after a refused replacement.
    out = run_locations_probe({"--log-directory-suffix=a/b", "probe:log", "probe:set-suffix=night",
                               "probe:log", "probe:set-suffix=../x", "probe:log"},
                              env);
    EXPECT_NE(out.find("log: " + work + "/log/a/b\n"), std::string::npos);
    // The refused replacement keeps the suffix it had.
    EXPECT_EQ(test_support::count_of(out, "log: " + work + "/log/night\n"), 2u) << out;
    EXPECT_NE(out.find("log directory suffix refused"), std::string::npos);
}

TEST(Locations, EnvironmentPathSettingAndChildren) {
    Sandbox box;
    const std::vector<std::string> env = {"VIRAV_DATA_ROOT=" + box.dir.string(),
                                          "PATH=/usr/bin:/bin:/bin"};
    // "/opt/p" is appended twice and "/usr/bin" is already in PATH, so both kinds of duplicate are
    // covered.
    const std::string out = run_locations_probe(
        {"probe:env-append=/opt/p", "probe:env-append=/opt/p", "probe:env-append=/usr/bin",
         "probe:getenv=PATH", "probe:getenv=QT_PLUGIN_PATH", "probe:env-console", "probe:child"},
        env);
    // Appended entries come first and each directory is kept once: /opt/p and /usr/bin, then /bin
    // from the original PATH.
    EXPECT_EQ(line_of(out, "getenv"), "/opt/p:/usr/bin:/bin");
    // The closing line feed matters: PATH's line goes on with ":/bin" at that place, so only the
    // QT_PLUGIN_PATH answer can match.
    EXPECT_NE(out.find("getenv: /opt/p:/usr/bin\n"), std::string::npos) << out;
    EXPECT_NE(out.find("child PATH: /opt/p:/usr/bin:/bin\n"), std::string::npos) << out;
    EXPECT_NE(out.find("child QT_PLUGIN_PATH: /opt/p:/usr/bin\n"), std::string::npos) << out;

    // The console form is the upper-case hex of the pretty JSON that Python writes.
    const std::string expected_json =
        R"({"PATH": {"m_env_key": "PATH", "m_source": ["/usr/bin", "/bin"], "m_append": ["/opt/p", "/usr/bin"]},)"
        R"( "QT_PLUGIN_PATH": {"m_env_key": "QT_PLUGIN_PATH", "m_source": [], "m_append": ["/opt/p", "/usr/bin"]}})";
    // The JSON stands between single quotes for the shell, which works because it holds none
    // itself. Python's write adds no line feed, so its output can be compared with the printed
    // value as it is.
    const std::string cmd =
        "python3 -c \"import json,sys; v=json.loads(sys.argv[1]); "
        "sys.stdout.write(json.dumps(v, indent=4, ensure_ascii=False).encode().hex().upper())\" '" +
        expected_json + "'";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(cmd.c_str(), "r"), pclose);
    std::string python;
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, pipe.get())) > 0;) python.append(buf, n);
    EXPECT_EQ(line_of(out, "env-console"), python);

    // A process given that value applies each variable's own entries, without copying PATH
    // entries into QT_PLUGIN_PATH.
    const std::string second = run_locations_probe(
        {"--env-path-parameter=" + python, "probe:env-console", "probe:getenv=QT_PLUGIN_PATH"},
        {"VIRAV_DATA_ROOT=" + box.dir.string(), "PATH=/usr/bin"});
    // PATH's own source entries would have added /bin here.
    EXPECT_EQ(line_of(second, "getenv"), "/opt/p:/usr/bin");
}

// The same question is put to code in a loaded library and to code in a program, and each must
// name the file it lives in.
TEST(Locations, LibraryReportsItsOwnPath) {
    void* handle = dlopen(LOCATIONS_LIBRARY, vizuzaror_base::kDlopenMode);
    ASSERT_TRUE(handle) << dlerror();
    using Entry = int (*)(char*, int);
    auto entry =
        reinterpret_cast<Entry>(dlsym(handle, "plugin_c_locations_probe_01_0_library_path"));
    // Fatal, since the pointer is called next.
    ASSERT_TRUE(entry);
    char path[4096];
    ASSERT_EQ(entry(path, sizeof path), 0);
    EXPECT_EQ(std::string(path), LOCATIONS_LIBRARY);

    // In the program itself the library path is the canonical executable.
    Sandbox box;
    const std::string out = run_locations_probe({"probe:library", "probe:exec"},
                                                {"VIRAV_DATA_ROOT=" + box.dir.string()});
    EXPECT_EQ(line_of(out, "library"), fs::canonical(LOCATIONS_PROBE).string());
    EXPECT_EQ(line_of(out, "exec"), fs::canonical(LOCATIONS_PROBE).string());
    // Two probes ran in this child, yet the text may appear only once.
    EXPECT_EQ(test_support::count_of(out, "process_id: "), 1u);
}

// The start-up line lists the process's arguments with the user part of every URL redacted.
TEST(Locations, TheStartUpLineShowsNoCredentialsOfAUrlArgument) {
    Sandbox box;
    const std::string out = run_locations_probe(
        {"--built-in-dsn=https://0f1e2d3c4b5a69788796a5b4c3d2e1f0@127.0.0.1:9/41", "probe:exec"},
        {"VIRAV_DATA_ROOT=" + box.dir.string()});
    EXPECT_NE(out.find(" argument: ["), std::string::npos) << out;
    // Only the user part is replaced; scheme, host, port and path stay readable.
    EXPECT_NE(out.find("\"--built-in-dsn=https://<redacted>@127.0.0.1:9/41\""), std::string::npos)
        << out;
    // Searches the whole output, so the user part must not turn up in another line either.
    EXPECT_EQ(out.find("0f1e2d3c4b5a69788796a5b4c3d2e1f0"), std::string::npos) << out;
}

}  // namespace
