#include "vizuzaror_base/files/temp_directory.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "test_support.hpp"
#include "vizuzaror_base/files/file_system.hpp"
#include "vizuzaror_base/files/platform_env.hpp"
#include "vizuzaror_base/texts/crossed_time_string.hpp"

using test_support::ScratchDirectory;
using vizuzaror_base::ContextAutoDropDirectory;
using vizuzaror_base::CrossedProcess;

namespace {

const std::string kPid = std::to_string(CrossedProcess::process_id());

std::string last_name(const std::string& path) { return path.substr(path.rfind('/') + 1); }

}  // namespace

TEST(ContextAutoDropDirectory, MakesNamedDirectoriesThatGoWithTheLastHolder) {
    const ScratchDirectory dir;
    const std::string parent = dir / "temporary-data";
    auto a = ContextAutoDropDirectory::short_(parent);
    auto b = ContextAutoDropDirectory::short_(parent);
    ASSERT_NE(a->path(), b->path());
    EXPECT_TRUE(std::regex_match(last_name(a->path()), std::regex("r-[a-zA-Z]{2}\\d+-" + kPid)))
        << a->path();
    EXPECT_EQ(a->path().substr(0, parent.size() + 1), parent + "/");

    auto c = ContextAutoDropDirectory::create(parent + "/r");
    EXPECT_TRUE(std::regex_match(
        last_name(c->path()),
        std::regex(R"(r-\d{4}-\d\d-\d\dT\d\d-\d\d-\d\d\.\d{6}\+0800-[a-zA-Z]{2}\d+-)" + kPid)))
        << c->path();
    auto s = ContextAutoDropDirectory::suffix(parent + "/r", "pack logs/*");
    EXPECT_TRUE(std::regex_match(
        last_name(s->path()),
        std::regex(R"(s-pack-logs-\d{4}-\d\d-\d\dT\d\d-\d\d-\d\d\.\d{6}\+0800-[a-zA-Z]{2}\d+-)" +
                   kPid)))
        << s->path();
    for (const auto& d : {a, b, c, s}) EXPECT_TRUE(std::filesystem::is_directory(d->path()));

    test_support::write_text(a->path() + "/work", "x");
    std::filesystem::create_directories(a->path() + "/sub/deeper");
    const std::string a_path = a->path();
    auto copy = a;
    a.reset();
    EXPECT_TRUE(std::filesystem::exists(a_path)) << "a holder remains";
    testing::internal::CaptureStdout();
    copy.reset();
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(std::filesystem::exists(a_path));
    EXPECT_NE(printed.find("context drop success: " + a_path + "\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find(ContextAutoDropDirectory::kLogTarget), std::string::npos) << printed;
    EXPECT_NE(printed.find("temp_directory.cpp:"), std::string::npos) << printed;

    std::filesystem::remove_all(b->path());
    const std::string b_path = b->path();
    testing::internal::CaptureStdout();
    b.reset();
    const std::string failed = testing::internal::GetCapturedStdout();
    EXPECT_NE(failed.find("context drop failed: CrateError, 1:\n[\n"), std::string::npos) << failed;
    EXPECT_NE(failed.find("remove directory error: "), std::string::npos) << failed;
    EXPECT_TRUE(failed.ends_with(", path: " + b_path + "\n")) << failed;
}

TEST(ContextAutoDropDirectory, ProcessesCreatingAtOnceNeverShareOne) {
    const ScratchDirectory dir;
    const std::string parent = dir / "temporary-data";
    // The parent draws first: forked children then start from one generator state and one set
    // of counters, so their tags come out the same.
    (void)vizuzaror_base::CrossedTimeString::random_string();
    constexpr int kChildren = 3;
    constexpr int kEach = 40;
    int paths_pipe[2];
    int release_pipe[2];
    ASSERT_EQ(::pipe(paths_pipe), 0);
    ASSERT_EQ(::pipe(release_pipe), 0);
    std::fflush(nullptr);
    std::vector<pid_t> children;
    for (int c = 0; c < kChildren; ++c) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(paths_pipe[0]);
            ::close(release_pipe[1]);
            std::vector<std::shared_ptr<ContextAutoDropDirectory>> held;
            for (int i = 0; i < kEach; ++i) {
                held.push_back(i % 2 ? ContextAutoDropDirectory::short_(parent)
                                     : ContextAutoDropDirectory::create(parent));
                test_support::write_text(held.back()->path() + "/owner",
                                         std::to_string(::getpid()));
                const std::string line = held.back()->path() + "\n";
                if (::write(paths_pipe[1], line.data(), line.size()) !=
                    static_cast<ssize_t>(line.size()))
                    ::_exit(1);
            }
            ::close(paths_pipe[1]);
            char byte;
            while (::read(release_pipe[0], &byte, 1) > 0) {
            }
            // Every child finds its own files still in place before it releases them.
            for (const auto& d : held) {
                if (test_support::read_text(d->path() + "/owner") != std::to_string(::getpid()))
                    ::_exit(2);
            }
            held.clear();
            ::_exit(0);
        }
        children.push_back(pid);
    }
    ::close(paths_pipe[1]);
    ::close(release_pipe[0]);
    std::string all;
    char buffer[4096];
    for (ssize_t n; (n = ::read(paths_pipe[0], buffer, sizeof buffer)) > 0;)
        all.append(buffer, static_cast<std::size_t>(n));
    ::close(paths_pipe[0]);
    std::set<std::string> paths;
    std::size_t lines = 0;
    for (std::size_t start = 0, end; (end = all.find('\n', start)) != std::string::npos;
         start = end + 1) {
        paths.insert(all.substr(start, end - start));
        ++lines;
    }
    EXPECT_EQ(lines, static_cast<std::size_t>(kChildren * kEach));
    EXPECT_EQ(paths.size(), lines) << "no directory is handed to two holders";
    ::close(release_pipe[1]);
    for (pid_t pid : children) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    EXPECT_TRUE(std::filesystem::is_empty(parent));
}

TEST(ContextAutoDropDirectory, AnUncreatableDirectoryStillYieldsItsPath) {
    const ScratchDirectory dir;
    test_support::write_text(dir / "file", "x");
    testing::internal::CaptureStdout();
    auto d = ContextAutoDropDirectory::short_(dir / "file");
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(d->path().starts_with(dir / "file/r-")) << d->path();
    EXPECT_NE(printed.find("create_dir_all error: "), std::string::npos) << printed;
    testing::internal::CaptureStdout();
    d.reset();
    EXPECT_NE(testing::internal::GetCapturedStdout().find("context drop failed: "),
              std::string::npos);
}

TEST(TraitBaseString3, NewDirectoriesAreNeverOnesThatAlreadyExist) {
    // Names that another holder or an earlier process already took, as a directory or a file,
    // are passed over for the next name; the directory is new and empty.
    const struct {
        const char* what;
        std::function<void(const std::string&)> leave;
    } taken[] = {
        {"a directory", [](const std::string& p) { std::filesystem::create_directory(p); }},
        {"a directory with content",
         [](const std::string& p) {
             std::filesystem::create_directory(p);
             test_support::write_text(p + "/held", "x");
         }},
        {"a file", [](const std::string& p) { test_support::write_text(p, "x"); }},
    };
    for (const auto& c : taken) {
        const ScratchDirectory dir;
        const std::string parent = dir / "r";
        std::filesystem::create_directory(parent);
        c.leave(parent + "/n0");
        c.leave(parent + "/n1");
        int next = 0;
        const std::string made = vizuzaror_base::TraitBaseString3::s_p_3_create_new_dir(
            parent, [&next] { return "n" + std::to_string(next++); });
        EXPECT_EQ(made, parent + "/n2") << c.what;
        EXPECT_EQ(next, 3) << c.what;
        EXPECT_TRUE(std::filesystem::is_directory(made)) << c.what;
        EXPECT_TRUE(std::filesystem::is_empty(made)) << c.what;
    }
}
