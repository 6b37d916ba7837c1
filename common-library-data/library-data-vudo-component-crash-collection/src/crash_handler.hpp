#pragma once
// The state of an attached crash handler. Everything the crash action uses is made here when
// the handler is armed: the handler thread, the process's /proc files, the reporter's
// argument vectors and spawn attributes, the hand-off record's JSON pieces and the buffers.
// The signal handler only hands the signal to the handler thread and waits for its answer.

#include <signal.h>
#include <sys/types.h>

#include <array>
#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "crash_text.hpp"
#include "dump_saver.hpp"
#include "minidump_writer.hpp"
#include "mmap_buffer.hpp"
#include "proc_source.hpp"
#include "reporter_spawn.hpp"
#include "thread_parking.hpp"
#include "vudo_crash_collection/crash_catcher_center.hpp"

namespace vudo_crash_collection::detail {

// What the signal handler hands to the handler thread.
struct CrashRequest {
    int signal_number = 0;
    siginfo_t info{};
    CrashCpuState cpu{};
    pid_t thread = 0;
};

// The hand-off JSON text of one destination, cut where the crash's own values go: the text
// before the crash context object, between it and the file path, and after the path.
struct HandoffTemplate {
    std::string before_context;
    std::string before_path;
    std::string after_path;
    std::size_t context_indent = 0;
};

struct CrashPrepared {
    CrashArmSettings settings;
    std::optional<ExternalProcessLauncher> launcher;
    std::string launcher_error;  // detailed form of the search error, when no launcher
    std::string launcher_debug;
    std::string program;  // "./engine-host"
    SpawnSetup spawn;
    // The log directory as the opening of a JSON string, escaped.
    std::string json_directory;
    std::array<HandoffTemplate, 2> templates;
    std::array<std::vector<std::string>, 2> argument_texts;
    std::array<std::vector<char*>, 2> argv;
    std::size_t passer_slot = 0;  // index of the "--crash-passer=" argument in argv

    ProcSource self;
    ThreadParking parking;
    MmapArray<pid_t> park_tids{4096};
    SystemFacts facts;
    DumpSaverBuffers saver;
    MmapBuffer json;
    MmapBuffer passer_argument;
    MmapBuffer line{64 * 1024};
    MmapArray<const char*> environment{1024};
    CrashErrorChain error;
    CrashErrorChain wrapped;

    int request_read = -1;
    int request_write = -1;
    int reply_read = -1;
    int reply_write = -1;
    // Published by the handler thread itself as it starts; arming does not wait for it.
    std::atomic<pid_t> handler_thread{0};
    std::thread thread;
    long answer_deadline_ms = 0;
};

// The crash action: dump, then the reporters. True when every step succeeded.
bool run_crash_action(CrashPrepared& p, const CrashRequest& request);

// The hand-off JSON of the crash for destination `index`, into p.json.
void render_handoff_json(CrashPrepared& p, std::size_t index, const ExternCrashStructMacos& record,
                         std::string_view dump_path);

// Builds the JSON pieces of both destinations; false with the reason in `error`.
bool prepare_handoff_templates(CrashPrepared& p, std::string& error);

// Prepares everything and installs the signal actions; one attachment per process at a time.
vizuzaror_base::CrateResult<std::shared_ptr<AttachedCrashHandler>> attach_crash_handler(
    const CrashArmSettings& settings);

}  // namespace vudo_crash_collection::detail

namespace vudo_crash_collection {

class AttachedCrashHandler {
  public:
    explicit AttachedCrashHandler(std::unique_ptr<detail::CrashPrepared> prepared);
    ~AttachedCrashHandler();
    AttachedCrashHandler(const AttachedCrashHandler&) = delete;
    AttachedCrashHandler& operator=(const AttachedCrashHandler&) = delete;

  private:
    std::unique_ptr<detail::CrashPrepared> prepared_;
};

}  // namespace vudo_crash_collection
