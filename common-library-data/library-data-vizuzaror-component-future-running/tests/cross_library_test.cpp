/*
 * Loads two probe plug-ins into one process and checks what crosses between them: futures, locks,
 * blocking calls and registry elements. Each probe is opened once, is handed the host's registry
 * straight away and is then driven through C entry points whose names are built from the probe's
 * name. Tests about the first build, log files and process exit need a fresh process, so they
 * start a separate host program and judge its status and output.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <latch>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "fixtures/async_registry_elements.hpp"
#include "log_file_reader.hpp"
#include "opened_plugin.hpp"
#include "runtime_test_support.hpp"
#include "test_support.hpp"
#include "vizuzaror_base/async/async_rw_lock.hpp"
#include "vizuzaror_base/async/future_crossed.hpp"
#include "vizuzaror_base/async/global_ref_async.hpp"
#include "vizuzaror_base/async/oneshot.hpp"
#include "vizuzaror_base/async/park_on_future.hpp"
#include "vizuzaror_base/registry/global_ref_union.hpp"

namespace {

using namespace runtime_test;
using Text = CrateResult<std::string>;

// One loaded probe plug-in. Plug-ins stay loaded: their runtimes' threads run their code.
struct Probe {
    std::string name;
    test_support::OpenedPlugin library;

    explicit Probe(const char* path, std::string short_name)
        : name(std::move(short_name)), library(path) {
        // The registry is handed over during construction, so it precedes every other entry called
        // through this object. A library that failed to open is skipped here, and tests assert
        // that it opened.
        if (library.opened())
            entry<int (*)(void*)>("00_0_take_registry")(
                vizuzaror_base::GlobalRefUnion::load_pointer());
    }

    template <class F>
    F entry(const std::string& verb) const {
        // For example, async_probe_a and 01_0_run_time_tag give
        // plugin_c_async_probe_a_01_0_run_time_tag.
        return library.entry<F>("plugin_c_" + name + "_" + verb);
    }
    std::string text(const std::string& verb) const {
        char out[256] = {};
        // The entry returns the length of the text, or a negative number on failure, which becomes
        // a marker that tests can compare with.
        const int n = entry<int (*)(char*, std::size_t)>(verb)(out, sizeof out);
        return n < 0 ? "<failed>" : std::string(out, static_cast<std::size_t>(n));
    }
    std::string tag() const { return text("01_0_run_time_tag"); }
};

const Probe& probe_a() {
    // The object is created at the first call and deliberately not deleted, so no destructor
    // closes the library at exit.
    static const Probe* probe = new Probe(PROBE_PLUGIN_A, "async_probe_a");
    return *probe;
}
const Probe& probe_b() {
    static const Probe* probe = new Probe(PROBE_PLUGIN_B, "async_probe_b");
    return *probe;
}

std::string worker_prefix(const Probe& probe) { return "run-" + probe.tag() + "-time-"; }

TEST(CrossLibrary, EachPluginRunsItsOwnRuntime) {
    ASSERT_TRUE(probe_a().library.opened() && probe_b().library.opened()) << dlerror();
    const std::string tag_a = probe_a().tag();
    const std::string tag_b = probe_b().tag();
    ASSERT_NE(tag_a, "<failed>");
    ASSERT_NE(tag_b, "<failed>");
    EXPECT_NE(tag_a, tag_b);
    // Asking again must give the same tag, so the runtime is not rebuilt between calls.
    EXPECT_EQ(probe_a().tag(), tag_a);
    for (const Probe* probe : {&probe_a(), &probe_b()}) {
        // The system keeps 15 characters of a thread name.
        const std::string system_prefix = worker_prefix(*probe).substr(0, 15);
        const auto names = thread_names();
        // Its workers start on demand, at most twelve.
        const auto workers = std::count_if(names.begin(), names.end(), [&](const std::string& n) {
            return n.starts_with(system_prefix);
        });
        EXPECT_GE(workers, 1) << system_prefix;
        EXPECT_LE(workers, 12) << system_prefix;
        // This is the name as the plug-in reports it, not the system's shortened one, so the whole
        // prefix can be checked.
        const std::string worker = probe->text("01_1_worker_thread_name");
        EXPECT_EQ(worker.rfind(worker_prefix(*probe), 0), 0u) << worker;
    }
}

TEST(CrossLibrary, AFutureMadeInOneLibraryIsPolledToCompletionByTheOthersRuntime) {
    for (const auto& [maker, driver] :
         {std::pair(&probe_a(), &probe_b()), std::pair(&probe_b(), &probe_a())}) {
        // The host only carries the pointer from the maker to the driver and does not touch the
        // future itself.
        auto* future =
            maker->entry<FutureCrossed<Text>* (*)(std::int64_t)>("02_0_timer_future")(2000);
        ASSERT_NE(future, nullptr);
        char out[256] = {};
        const int n = driver->entry<int (*)(FutureCrossed<Text>*, char*, std::size_t)>(
            "02_1_drive_future")(future, out, sizeof out);
        ASSERT_GE(n, 0) << maker->name;
        const std::string result(out);
        // The text has two parts around the bar: in |run-x-time-3 the left one is empty and the
        // right one is run-x-time-3.
        const std::size_t bar = result.find('|');
        ASSERT_NE(bar, std::string::npos) << result;
        // The maker's code ran on a thread that is none of the maker's runtime's threads ...
        EXPECT_EQ(result.substr(0, bar), "") << result;
        // ... but a worker of the driver's runtime, woken by the maker's timer.
        EXPECT_EQ(result.substr(bar + 1).rfind(worker_prefix(*driver), 0), 0u) << result;
    }
}

TEST(CrossLibrary, ALockSharedByTwoLibrariesWakesWaitersOnTheirOwnRuntime) {
    for (const auto& [holder, reader] :
         {std::pair(&probe_a(), &probe_b()), std::pair(&probe_b(), &probe_a())}) {
        // The lock lives on the host's stack and is passed to both plug-ins by address, so they
        // work on the same object.
        AsyncRwLock<int> lock(0);
        auto [release_tx, release_rx] = oneshot_channel<int>();
        ASSERT_EQ(holder->entry<int (*)(AsyncRwLock<int>*, OneshotReceiver<int>*)>(
                      "03_0_hold_write")(&lock, &release_rx),
                  0);
        // The holder's call has returned, yet the write side must still be held, or the reader
        // would have nothing to wait for.
        EXPECT_FALSE(lock.try_read().has_value());
        int read = 0;
        // The reader gets the sending end that releases the holder, together with 42. As the lock
        // starts at 0, reading 42 shows that the value written on release was seen.
        ASSERT_EQ((reader->entry<int (*)(AsyncRwLock<int>*, OneshotSender<int>*, int, int*)>(
                      "03_1_read_after_release")(&lock, &release_tx, 42, &read)),
                  0);
        EXPECT_EQ(read, 42);
    }
}

TEST(CrossLibrary, BlockingOnAWorkerOfAnotherLibrarysRuntime) {
    using Blocking = int (*)(std::int64_t);
    // The function pointer comes from one plug-in and is called by the other, so blocking in one
    // library's code happens on the other's worker.
    const auto b_blocks = probe_b().entry<Blocking>("04_0_block_on_timer_here");
    EXPECT_EQ(
        probe_a().entry<int (*)(Blocking, std::int64_t)>("04_1_block_from_worker")(b_blocks, 1000),
        0);
    const auto a_blocks = probe_a().entry<Blocking>("04_0_block_on_timer_here");
    EXPECT_EQ(
        probe_b().entry<int (*)(Blocking, std::int64_t)>("04_1_block_from_worker")(a_blocks, 1000),
        0);
}

TEST(CrossLibrary, PluginsSeeTheHostsAsynchronousRegistryElementsAfterTheHandOver) {
    using async_registry_elements::HostMade;
    // Calling both accessors first loads the plug-ins and hands the registry over before the host
    // makes its element.
    ASSERT_TRUE(probe_a().library.opened() && probe_b().library.opened()) << dlerror();
    std::atomic<int> made{0};
    const auto host = park_on_future(
        GlobalRefAsync::get_ref_async_wrapped<HostMade>([&made] { return HostMade{++made}; }));
    for (const Probe* probe : {&probe_a(), &probe_b()}) {
        // Addresses are compared, so an equal copy in a plug-in's own registry would not pass. The
        // counter goes along to show whether the element was made again.
        EXPECT_EQ(probe->entry<const void* (*)(std::atomic<int>*)>("05_0_host_made_element")(&made),
                  host.get())
            << probe->name;
    }
    EXPECT_EQ(made.load(), 1);
    // The serial is the counter after its increment, so 1 marks the first element made.
    EXPECT_EQ(host->serial, 1);
}

TEST(CrossLibrary, TasksOfTwoPluginsThatMissAtOnceShareOneAsynchronousElementMadeOnce) {
    using async_registry_elements::Crowded;
    ASSERT_TRUE(probe_a().library.opened() && probe_b().library.opened()) << dlerror();
    constexpr int kTasks = 48;
    std::atomic<int> made{0};
    // The vectors get their full size up front because the plug-ins write through the raw
    // pointers, one slot per task.
    std::vector<const void*> got_a(kTasks), got_b(kTasks);
    // Starting at -1 makes a call that did not report success fail the checks below.
    int result_a = -1;
    int result_b = -1;
    {
        using Crowd = int (*)(std::atomic<int>*, int, const void**);
        // Both threads wait for each other here, so the two crowds of 48 tasks start close
        // together and their lookups can overlap. The latch is declared before the thread and so
        // outlives it.
        std::latch start(2);
        // The thread joins at the end of this block, so its result and its slots are complete
        // before they are read.
        std::jthread in_b([&] {
            start.arrive_and_wait();
            result_b = probe_b().entry<Crowd>("05_1_crowded_element")(&made, kTasks, got_b.data());
        });
        start.arrive_and_wait();
        result_a = probe_a().entry<Crowd>("05_1_crowded_element")(&made, kTasks, got_a.data());
    }
    ASSERT_EQ(result_a, 0);
    ASSERT_EQ(result_b, 0);
    std::set<const void*> seen(got_a.begin(), got_a.end());
    seen.insert(got_b.begin(), got_b.end());
    // All 96 slots must hold one address; a null left in any slot would add a second value.
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(made.load(), 1);
    // The host, which handed its registry over, finds the same element.
    const auto host = park_on_future(
        GlobalRefAsync::get_ref_async_wrapped<Crowded>([&made] { return Crowded{++made}; }));
    EXPECT_EQ(seen.count(host.get()), 1u);
    EXPECT_EQ(made.load(), 1);
}

// Runs the probe host; gives its exit status and its output (standard output and error).
std::pair<int, std::string> run_host(const std::string& mode, const char* plugin,
                                     const std::string& settings = "") {
    // The plug-in path is quoted, but the settings are not, so the shell splits them into separate
    // arguments. Standard error is merged in so that log records and sanitizer reports can be
    // searched too.
    const std::string command =
        std::string(PROBE_HOST) + " " + mode + " '" + plugin + "' " + settings + " 2>&1";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string output;
    char buf[4096];
    while (pipe && std::fgets(buf, sizeof buf, pipe.get())) output += buf;
    // Releasing the pointer keeps its deleter from closing the pipe a second time. The status is
    // in wait form, where exit code 1 appears as 256 on Linux, so callers compare it with 0 only.
    const int status = pclose(pipe.release());
    return {status, output};
}

TEST(CrossLibrary, ConcurrentFirstUsesBuildOneRuntime) {
    const auto [status, output] = run_host("first-build", PROBE_PLUGIN_A);
    EXPECT_EQ(status, 0) << output;
    int builds = 0;
    // Searching on from one past the last match counts each record once.
    for (std::size_t at = output.find("run time build on process: "); at != std::string::npos;
         at = output.find("run time build on process: ", at + 1))
        ++builds;
    EXPECT_EQ(builds, 1) << output;
    EXPECT_NE(output.find(", success: true, count: 12"), std::string::npos) << output;
}

// The build record is a record of the plug-in's own logger: in the plug-in's log file, with the
// plug-in's counters, and not on standard error.
TEST(CrossLibrary, ARuntimeBuiltInAPlugInIsRecordedInThePlugInsLogFile) {
    test_support::ScratchDirectory root;
    // The log root is a scratch directory and console logging is off, so the record has to be
    // found in a file.
    const auto [status, output] = run_host(
        "first-build", PROBE_PLUGIN_A, "--rooting-directory=" + root.path() + " --console-log=0");
    ASSERT_EQ(status, 0) << output;
    // The output includes standard error, so this rules out both streams.
    EXPECT_EQ(output.find("run time build on process: "), std::string::npos) << output;
    std::vector<std::string> builds;
    // The search is recursive because the test does not fix where below the root the log file
    // lies.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root.path())) {
        if (!entry.is_regular_file() || !entry.path().filename().string().starts_with("exec."))
            continue;
        auto file = test_support::read_log_records(test_support::read_text(entry.path().string()));
        ASSERT_TRUE(file.has_value()) << file.error();
        for (const auto& record : file->records) {
            if (!record.message.starts_with("run time build on process: ")) continue;
            // One name is added per matching record, so a size of 1 below means one build record
            // across all the files, not just one file.
            builds.push_back(entry.path().filename().string());
            EXPECT_EQ(record.rank, "INFO");
            EXPECT_NE(record.proc.find("plugin-async-probe-a"), std::string::npos) << record.proc;
            EXPECT_NE(record.message.find(", success: true, count: 12"), std::string::npos);
            // The log set-up record comes first in the plug-in's counting.
            EXPECT_EQ(record.plugin_ident, 1u);
        }
    }
    ASSERT_EQ(builds.size(), 1u);
    EXPECT_NE(builds[0].find("plugin-async-probe-a"), std::string::npos) << builds[0];
}

TEST(CrossLibrary, AProcessEndsCleanlyWhileWorkersAreBusy) {
    // Each round is a new process, because a clash between exit and busy workers depends on timing
    // and may not show in a single run.
    for (int round = 0; round < 5; ++round) {
        const auto [status, output] = run_host("end-while-busy", PROBE_PLUGIN_B);
        EXPECT_EQ(status, 0) << output;
        // A sanitizer can print a report without changing the exit status, so the text is searched
        // as well; the undefined behaviour sanitizer words its reports as runtime error.
        EXPECT_EQ(output.find("Sanitizer"), std::string::npos) << output;
        EXPECT_EQ(output.find("runtime error"), std::string::npos) << output;
    }
}

}  // namespace
