/*
 * Prepares a child's start-up state once, then starts it and waits for it. SpawnSetup::init fills
 * the file actions and attributes ahead of time, and spawn_and_wait hands them to posix_spawn
 * through the plan. The wait polls a pidfd, which becomes readable when the child ends, and then
 * collects the status with waitpid. Each failure adds one entry to the error chain that ends with
 * the plan's launcher text.
 */
#include "reporter_spawn.hpp"

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "crash_signals.hpp"
#include "thread_clock.hpp"

CRASH_FILE()

extern char** environ;

namespace vudo_crash_collection::detail {

namespace {

void system_error(CrashErrorChain& error, const SpawnPlan& plan, int code) {
    MmapBuffer& e = error.add();
    CRASH_POS(e);
    // strerrordesc_np returns a fixed, untranslated string without touching the locale, and null
    // for a code it does not know.
    const char* description = strerrordesc_np(code);
    e.append("extern process error: Os { code: ").sdec(code).append(", message: ");
    append_debug_quoted(e, description ? description : "Unknown error");
    e.append(" }, detail: ").append(plan.launcher_debug);
}

}  // namespace

SpawnSetup::~SpawnSetup() {
    if (!ready_) return;
    posix_spawn_file_actions_destroy(&actions_);
    posix_spawnattr_destroy(&attributes_);
}

bool SpawnSetup::init(const char* working_directory) {
    if (posix_spawn_file_actions_init(&actions_) != 0) return false;
    if (posix_spawnattr_init(&attributes_) != 0) {
        posix_spawn_file_actions_destroy(&actions_);
        return false;
    }
    // From here on the destructor frees both objects, so the failures below need no cleanup.
    // Before this point it must leave them alone, as one may not be initialised.
    ready_ = true;
    // File actions run in the child in the order they were added and before the program is
    // executed, so a relative program path is looked up in this directory.
    if (const int rc = posix_spawn_file_actions_addchdir_np(&actions_, working_directory);
        rc != 0) {
        // The posix_spawn family returns its error code and does not set errno, so it is copied
        // for the caller.
        errno = rc;
        return false;
    }
    // The reporter gets only the standard streams: the crashed process's sockets (Asio's are not
    // close-on-exec) would keep its ports busy while the reporter runs.
    if (const int rc = posix_spawn_file_actions_addclosefrom_np(&actions_, STDERR_FILENO + 1);
        rc != 0) {
        errno = rc;
        return false;
    }
    sigset_t none;
    sigemptyset(&none);
    sigset_t crash_signals;
    sigemptyset(&crash_signals);
    for (int sig : kCrashSignals) sigaddset(&crash_signals, sig);
    // A blocked-signal mask and ignored signals survive exec. Without these two settings a child
    // started from a signal handler could begin with signals blocked that it relies on.
    posix_spawnattr_setsigmask(&attributes_, &none);
    posix_spawnattr_setsigdefault(&attributes_, &crash_signals);
    posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    return true;
}

bool spawn_and_wait(const SpawnPlan& plan, CrashErrorChain& error) {
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, plan.program, plan.setup->actions(), plan.setup->attributes(),
                               plan.argv, environ);
    if (rc != 0) {
        system_error(error, plan, rc);
        return false;
    }
    const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (pidfd >= 0) {
        const long deadline = monotonic_ms() + plan.deadline_ms;
        int ready = 0;
        for (;;) {
            // The time left is worked out anew on each pass, so a poll interrupted by a signal
            // does not extend the deadline.
            const long left = deadline - monotonic_ms();
            pollfd p{pidfd, POLLIN, 0};
            ready = left > 0 ? poll(&p, 1, static_cast<int>(left)) : 0;
            if (ready < 0 && errno == EINTR) continue;
            break;
        }
        close(pidfd);
        if (ready == 0) {
            kill(pid, SIGKILL);
            int ignored = 0;
            // The killed child still has to be reaped, or it would stay a zombie; its status no
            // longer matters because the deadline is the error reported.
            while (waitpid(pid, &ignored, 0) < 0 && errno == EINTR) {
            }
            MmapBuffer& e = error.add();
            CRASH_POS(e);
            e.append("wait deadline error: still running after ").sdec(plan.deadline_ms);
            e.append(" ms, killed, detail: ").append(plan.launcher_debug);
            return false;
        }
    }
    int status = 0;
    pid_t waited;
    while ((waited = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
    }
    if (waited < 0) {
        system_error(error, plan, errno);
        return false;
    }
    // The message below carries the raw wait status, not the exit code: an exit with 3 shows as
    // 768, and death by SIGKILL as 9.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
    MmapBuffer& e = error.add();
    CRASH_POS(e);
    e.append("exit error: ExitStatus(unix_wait_status(").sdec(status).append(")), detail: ");
    e.append(plan.launcher_debug);
    return false;
}

}  // namespace vudo_crash_collection::detail
