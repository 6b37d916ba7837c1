#include "tool_base/cli.hpp"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "tool_base/logger.hpp"
#include "tool_base/signal_handler.hpp"

namespace tool_base {
namespace {

constexpr std::chrono::milliseconds kDrainBound{2000};

struct ExitState {
    std::mutex lock;
    std::function<void()> hook;
    // The latest arming's runOnce, for the exit path; one per arming for the at-exit entries.
    std::function<void()> latest;
    std::vector<std::function<void()>> at_exit;
    std::atomic<bool> ending{false};
};

// Used until the very end of the process (at-exit entries): never destroyed.
ExitState& exit_state() {
    static auto* state = new ExitState();
    return *state;
}

// The at-exit entries run in the reverse order of the armings, each its own runOnce.
void at_exit_entry() {
    ExitState& state = exit_state();
    std::function<void()> run_once;
    {
        std::lock_guard hold(state.lock);
        if (state.at_exit.empty()) return;
        run_once = std::move(state.at_exit.back());
        state.at_exit.pop_back();
    }
    state.ending = true;
    run_once();
    logger().drain(kDrainBound);
}

}  // namespace

void FileHandle::write(std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(descriptor_, text.data(), text.size());
        if (written <= 0) return;
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}

FileHandle& CLI::standardError() {
    static auto* handle = new FileHandle(STDERR_FILENO);
    return *handle;
}

FileHandle& CLI::standardOutput() {
    static auto* handle = new FileHandle(STDOUT_FILENO);
    return *handle;
}

Once& CLI::once() {
    static auto* made = new Once();
    return *made;
}

void CLI::setOnExit(std::function<void()> hook) {
    ExitState& state = exit_state();
    if (!hook) {
        std::lock_guard hold(state.lock);
        state.hook = nullptr;
        return;
    }
    std::function<void()> run_once = [hook] {
        Once& once = CLI::once();
        std::lock_guard hold(once.lock);
        if (once.hasRun) return;
        once.hasRun = true;
        try {
            hook();
        } catch (...) {
            logger().error("onExit", "the exit hook ended with an exception");
        }
    };
    {
        std::lock_guard hold(state.lock);
        state.hook = hook;
        state.latest = run_once;
        state.at_exit.push_back(run_once);
    }
    std::atexit(at_exit_entry);
    SignalHandler::handle(SignalHandler::exitSignals(),
                          [run_once](SignalHandler::Signal) { run_once(); });
}

void CLI::exitProcess(int status) {
    ExitState& state = exit_state();
    // The first exit decides the status: an exit the hook makes while this one runs it (or
    // while an `exit` runs it) is left to the exit in progress.
    if (state.ending.exchange(true)) return;
    std::function<void()> run_once;
    {
        std::lock_guard hold(state.lock);
        if (state.hook) run_once = state.latest;
    }
    if (run_once) run_once();
    logger().drain(kDrainBound);
    std::fflush(nullptr);
    ::_exit(status);
}

bool CLI::processIsEnding() { return exit_state().ending; }

}  // namespace tool_base
