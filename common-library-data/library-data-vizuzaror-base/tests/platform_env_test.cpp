/*
 * Tests access to the process environment, the rounding of sizes to multiples of 8 and the process
 * id, partly by comparing with what a child shell reports. The environment is shared by the whole
 * process and the tests do not restore it, so each relies on its own VIZ_TEST_ names. The last
 * test goes further and checks that a separately opened plug-in honours the same environment lock
 * as the program.
 */
#include "vizuzaror_base/files/platform_env.hpp"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "test_support.hpp"
#include "vizuzaror_base/files/process_env_lock.hpp"
#include "vizuzaror_base/platform_constants.hpp"

using vizuzaror_base::CrossedEnv;
using vizuzaror_base::CrossedProcess;

TEST(CrossedEnv, ReadsSetsAndExplainsMissingValues) {
    CrossedEnv::set_env("VIZ_TEST_EMPTY", "");
    // A variable set to an empty text is present, and must not be reported as missing.
    EXPECT_EQ(CrossedEnv::get_env("VIZ_TEST_EMPTY").value(), "");
    CrossedEnv::set_env("VIZ_TEST_VALUE", "  spaced  ");
    EXPECT_EQ(CrossedEnv::get_env("VIZ_TEST_VALUE").value(), "  spaced  ");
    CrossedEnv::set_env("VIZ_TEST_VALUE", "replaced");
    EXPECT_EQ(CrossedEnv::get_env("VIZ_TEST_VALUE").value(), "replaced");

    const auto missing = CrossedEnv::get_env("VIZ_TEST_NEVER_SET");
    ASSERT_FALSE(missing);
    ASSERT_EQ(missing.error().size(), 1u);
    const std::string text = missing.error().compact();
    EXPECT_NE(text.find("platform_env.cpp:"), std::string::npos) << text;
    EXPECT_NE(text.find(", env not found error: VIZ_TEST_NEVER_SET, NotPresent"), std::string::npos)
        << text;

    // NOLINTNEXTLINE(concurrency-mt-unsafe): no other thread touches the environment here.
    ::setenv("VIZ_TEST_LATIN1", "caf\xE9", 1);
    // The byte E9 opens a three-byte UTF-8 sequence that nothing completes, so the value is not
    // valid text. The read must fail and show the byte escaped, not pass it on.
    const auto latin1 = CrossedEnv::get_env("VIZ_TEST_LATIN1");
    ASSERT_FALSE(latin1);
    EXPECT_NE(latin1.error().compact().find("NotUnicode(\n    \"caf\\xE9\",\n)"), std::string::npos)
        << latin1.error().compact();
}

TEST(CrossedEnv, IgnoresNamesAndValuesThatCannotBeVariables) {
    CrossedEnv::set_env("", "x");
    CrossedEnv::set_env("VIZ=TEST", "x");
    // The explicit length of 14 keeps the NUL and the X after it; built from the literal alone,
    // the view would end at 12 characters and be a valid name.
    CrossedEnv::set_env(std::string_view("VIZ_TEST_NUL\0X", 14), "x");
    CrossedEnv::set_env("VIZ_TEST_NUL_VALUE", std::string_view("a\0b", 3));
    // These are the names that would appear if a bad input were cut short instead of refused: the
    // first two at a NUL, and VIZ at the equals sign.
    EXPECT_FALSE(CrossedEnv::get_env("VIZ_TEST_NUL"));
    EXPECT_FALSE(CrossedEnv::get_env("VIZ_TEST_NUL_VALUE"));
    EXPECT_FALSE(CrossedEnv::get_env("VIZ"));
}

TEST(CrossedEnv, EnvVectorIsOrderedByNameAndMatchesTheShell) {
    CrossedEnv::set_env("VIZ_TEST_B", "2");
    // The equals sign inside the value checks that an entry is split at its first one only. B is
    // set before A, so the order of setting cannot pass for the order by name.
    CrossedEnv::set_env("VIZ_TEST_A", "1=one");
    const auto env = CrossedEnv::env_vector().value();
    EXPECT_EQ(env.at("VIZ_TEST_A"), "1=one");
    EXPECT_EQ(env.at("VIZ_TEST_B"), "2");
    // A child process sees the same variables as the map holds.
    const std::string shell = test_support::run_command("printf %s \"$VIZ_TEST_A\"");
    EXPECT_EQ(shell, "1=one");
    // Starting from an empty text also requires the first name to be non-empty, and the strict
    // comparison rejects duplicates.
    std::string previous;
    for (const auto& [name, value] : env) {
        EXPECT_LT(previous, name);
        previous = name;
    }
}

TEST(CrossedEnv, ConcurrentWritesAndReadsSeeOnlyWrittenValues) {
    std::atomic<bool> bad{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &bad] {
            for (int i = 0; i < 2000; ++i) {
                // Writers add new names too, so the environment block gets reallocated.
                CrossedEnv::set_env(
                    "VIZ_TEST_RACE_" + std::to_string(t) + "_" + std::to_string(i % 50),
                    std::string(static_cast<std::size_t>(i % 7 + 1), 'v'));
                // Each thread reads names written by the next one, with thread 3 reading those of
                // thread 0. A name not yet written is no error. Value lengths change from round to
                // round, 1 for i = 0 and 2 for i = 50 under the same name, so a stale or
                // half-written value could show up as another character.
                const auto read = CrossedEnv::get_env(
                    "VIZ_TEST_RACE_" + std::to_string((t + 1) % 4) + "_" + std::to_string(i % 50));
                if (read && read->find_first_not_of('v') != std::string::npos) bad = true;
                if (i % 200 == 0 && !CrossedEnv::env_vector()) bad = true;
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_FALSE(bad);
}

TEST(CrossedProcess, SizeBusFixedRoundsUpExactlyForEveryMagnitude) {
    // The largest result that fits is 2^64 - 8, which is kMax - 7 and already a multiple of 8.
    // From kMax - 6 on, the next multiple is 2^64, which would wrap to 0.
    constexpr std::uint64_t kMax = ~std::uint64_t{0};
    const std::vector<std::pair<std::uint64_t, std::uint64_t>> cases = {
        {0, 0},
        {1, 8},
        {7, 8},
        {8, 8},
        {9, 16},
        {576, 576},
        {577, 584},
        // Above 2^53 a double cannot hold n; a floating-point ceiling would undersize these.
        {(1ULL << 53) + 1, (1ULL << 53) + 8},
        {(1ULL << 60) + 9, (1ULL << 60) + 16},
        {kMax - 7, kMax - 7},
    };
    for (const auto& [n, want] : cases) {
        ASSERT_TRUE(CrossedProcess::size_bus_fixed(n)) << n;
        EXPECT_EQ(*CrossedProcess::size_bus_fixed(n), want) << n;
        EXPECT_GE(*CrossedProcess::size_bus_fixed(n), n) << n;
    }
    // No multiple of 8 above 2^64 - 8 fits: an error, never a size smaller than asked or one that
    // is not a multiple of 8.
    for (const std::uint64_t n : {kMax - 6, kMax - 1, kMax}) {
        const auto size = CrossedProcess::size_bus_fixed(n);
        ASSERT_FALSE(size) << n;
        EXPECT_NE(size.error().compact().find("size overflow: " + std::to_string(n)),
                  std::string::npos)
            << size.error().compact();
    }
}

TEST(CrossedProcess, ProcessIdIsTheOneTheShellSeesAsParent) {
    // PPID is the process that started the shell, so this holds only while run_command starts it
    // as a direct child.
    EXPECT_EQ(test_support::run_command("printf %s $PPID"),
              std::to_string(CrossedProcess::process_id()));
}

TEST(CrossedEnv, APluginsEarlySetEnvWaitsForTheProgramsLock) {
    // A plug-in opened privately, whose library never got the program's registry, writes the
    // environment while the program holds the environment lock: it must wait for it.
    void* plugin = ::dlopen(LOCATIONS_LIBRARY, vizuzaror_base::kDlopenMode);
    ASSERT_NE(plugin, nullptr) << ::dlerror();
    using SetEnv = int (*)(const char*, const char*);
    const auto set_env =
        reinterpret_cast<SetEnv>(::dlsym(plugin, "plugin_c_locations_probe_02_0_set_env"));
    ASSERT_NE(set_env, nullptr);
    // NOLINTNEXTLINE(concurrency-mt-unsafe): no other thread touches the environment here.
    ::unsetenv("VIZ_TEST_FROM_PLUGIN");
    std::atomic<pid_t> writer_tid{0};
    std::atomic<bool> written{false};
    // Taken before the writer thread exists, so the plug-in cannot write ahead of the lock.
    std::unique_lock held(*virav_process_env_lock());
    std::thread writer([&] {
        // The kernel's thread id is needed to find the thread under /proc; std::thread does not
        // give it portably. Until it is stored, 0 stands for a writer that has not started.
        writer_tid.store(static_cast<pid_t>(::syscall(SYS_gettid)));
        set_env("VIZ_TEST_FROM_PLUGIN", "set");
        written.store(true);
    });
    // Wait, with a deadline, until the writer sleeps (on the lock) or has written.
    const auto sleeps = [&] {
        std::ifstream stat("/proc/self/task/" + std::to_string(writer_tid.load()) + "/stat");
        std::string line;
        if (!writer_tid.load() || !std::getline(stat, line)) return false;
        // The line reads like "123 (name) S 1". The name may itself hold spaces or brackets, so
        // the last closing bracket is the reliable mark, and the state letter follows two places
        // after it.
        const auto close = line.rfind(')');
        return close != std::string::npos && line.compare(close + 2, 1, "S") == 0;
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!written.load() && !sleeps() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    // Checked while the lock is still held; after the unlock a write would be allowed and prove
    // nothing.
    EXPECT_FALSE(written.load()) << "the plug-in wrote while the program held the lock";
    // NOLINTNEXTLINE(concurrency-mt-unsafe): the writer waits on the lock this thread holds.
    EXPECT_EQ(::getenv("VIZ_TEST_FROM_PLUGIN"), nullptr);
    // The unlock must come before the join, or this thread would wait for a writer that waits for
    // its lock.
    held.unlock();
    writer.join();
    EXPECT_EQ(CrossedEnv::get_env("VIZ_TEST_FROM_PLUGIN").value(), "set");
    ::dlclose(plugin);
}
