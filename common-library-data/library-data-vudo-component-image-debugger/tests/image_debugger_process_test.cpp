// What a whole process shows: a save finishes inside the final wait, off the caller's thread;
// an unwritable directory writes nothing, its error is logged by the runtime and the name saves
// again after the pause; the raw-frame entry logs its failure.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>

#include "test_process.hpp"
#include "test_support.hpp"

namespace {

// One run of the probe in a mode, with a work root of its own.
struct ProbeRun {
    explicit ProbeRun(const std::string& mode)
        : run(test_support::run_capture({IMAGE_DEBUGGER_PROBE, mode,
                                         "--rooting-directory=" + root.path(), "--console-log=1",
                                         "--log-level=debug"})) {}
    test_support::ScratchDirectory root;
    test_support::ProcessOutput run;
    std::string snapshot_directory() const {
        return root.path() + "/shared-file-system/virav-data-root/temporary-data/debug-image";
    }
};

bool exited_cleanly(const ProbeRun& probe) {
    return WIFEXITED(probe.run.status) && WEXITSTATUS(probe.run.status) == 0;
}

TEST(ImageDebuggerProcess, SaveFinishesInsideTheFinalWaitOnAWorker) {
    const ProbeRun probe("final-wait");
    ASSERT_TRUE(exited_cleanly(probe)) << probe.run.out;
    const std::string& out = probe.run.out;
    EXPECT_NE(out.find("returned 0\n"), std::string::npos) << out;
    EXPECT_NE(out.find("wait 0\nfiles 1\n"), std::string::npos) << out;
    // The task's records name the thread that ran it: a runtime worker, not the main thread.
    const auto waiting = out.find("png_debug_flag_saving_available waiting");
    ASSERT_NE(waiting, std::string::npos) << out;
    const auto proc = out.rfind("\"proc\": \"", waiting);
    ASSERT_NE(proc, std::string::npos);
    const std::string proc_line = out.substr(proc, out.find('\n', proc) - proc);
    EXPECT_EQ(proc_line.find("-main-"), std::string::npos) << proc_line;
    EXPECT_LT(out.find("png_debug_flag_saving_available save true"), out.find("wait 0"));
    // An offer after the final wait: the look-up cannot run, so the offer fails.
    const auto late = out.find("returned ", out.find("files 1\n"));
    ASSERT_NE(late, std::string::npos) << out;
    EXPECT_NE(out.find("run time already taken", late), std::string::npos) << out.substr(late);
}

TEST(ImageDebuggerProcess, UnwritableDirectoryWritesNothingAndTheNameSavesAgain) {
    const ProbeRun probe("unwritable");
    ASSERT_TRUE(exited_cleanly(probe)) << probe.run.out;
    const std::string& out = probe.run.out;
    EXPECT_EQ(test_support::count_of(out, "returned 0\n"), 2u) << out;
    // The first save's error, an error record of the runtime where the task ended.
    const auto error = out.find("new_file_result error: ");
    ASSERT_NE(error, std::string::npos) << out;
    const auto header = out.rfind("{\n", error);
    ASSERT_NE(header, std::string::npos);
    const std::string record = out.substr(header, error - header);
    EXPECT_NE(record.find("\"rank\": \"ERROR\""), std::string::npos) << record;
    EXPECT_NE(record.find("spawned_task"), std::string::npos) << record;
    EXPECT_NE(out.find("files 1\n"), std::string::npos) << out;
}

TEST(ImageDebuggerProcess, RawFrameEntryLogsTheSizeMismatch) {
    const ProbeRun probe("wrong-length");
    ASSERT_TRUE(exited_cleanly(probe)) << probe.run.out;
    const std::string& out = probe.run.out;
    EXPECT_NE(out.find("returned -1\n"), std::string::npos) << out;
    const auto logged = out.find("image_debugger_12_0_save_cache_png error: ");
    ASSERT_NE(logged, std::string::npos) << out;
    EXPECT_NE(out.find("SizeNotMatch", logged), std::string::npos) << out;
    EXPECT_NE(out.find("files 0\n"), std::string::npos) << out;
    EXPECT_FALSE(std::filesystem::exists(probe.snapshot_directory() + "/short"));
}

}  // namespace
