#include "crash_handler.hpp"

#include <dlfcn.h>
#include <fcntl.h>
#include <linux/futex.h>
#include <poll.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "crash_signals.hpp"
#include "signal_chain.hpp"
#include "thread_clock.hpp"
#include "vizuzaror_base/files/alternate_signal_stack.hpp"
#include "vudo_crash_collection/crash_log.hpp"

namespace vudo_crash_collection::detail {

namespace {

constexpr std::size_t kSignalCount = std::size(kCrashSignals);
// Time for writing the dump, on top of the reporters' own deadlines.
constexpr long kDumpBudgetMs = 30000;
// Threads that can be held still, and how long the crash waits for them to stop.
constexpr std::size_t kParkingCapacity = 4096;
constexpr long kParkingDeadlineMs = 500;

std::atomic<CrashPrepared*> g_prepared{nullptr};
std::atomic<bool> g_attached{false};
struct sigaction g_previous[kSignalCount];
CrashRequest g_request;
std::atomic<pid_t> g_crashing_thread{0};
// Becomes 1 when the first crash's action has answered; other crashing threads wait on it.
std::atomic<int> g_answered{0};

void restore_previous_actions() {
    for (std::size_t i = 0; i < kSignalCount; ++i)
        sigaction(kCrashSignals[i], &g_previous[i], nullptr);
}

const struct sigaction* previous_action(int sig) {
    for (std::size_t i = 0; i < kSignalCount; ++i)
        if (kCrashSignals[i] == sig) return &g_previous[i];
    return nullptr;
}

// After the crash action: a handled crash ends with the default action; otherwise the crash
// goes on to the handler that was there before ours.
void pass_on(int sig, siginfo_t* info, void* context, bool handled) {
    restore_previous_actions();
    const struct sigaction* previous = previous_action(sig);
    if (handled || !previous || !runs_handler(*previous)) {
        reraise_with_default(sig);
        return;
    }
    call_handler(*previous, sig, info, context);
}

// V8's own fault handler, when the process has one (inside Node): a WebAssembly memory access
// out of bounds is a fault that it turns into a JavaScript exception by moving the faulting
// thread to its landing pad. Such a fault is Node's, not a crash, and is left to it.
using ScriptFaultHandler = bool (*)(int, siginfo_t*, void*);
std::atomic<ScriptFaultHandler> g_script_fault_handler{nullptr};
constexpr const char kScriptFaultHandlerSymbol[] =
    "_ZN2v829TryHandleWebAssemblyTrapPosixEiP9siginfo_tPv";

bool script_engine_took_fault(int sig, siginfo_t* info, void* context) {
    // Only memory faults raised by the kernel itself can be a script engine's bounds trap.
    if ((sig != SIGSEGV && sig != SIGBUS) || info->si_code <= 0) return false;
    const ScriptFaultHandler handler = g_script_fault_handler.load();
    return handler && handler(sig, info, context);
}

void wait_for_answer(int fd, long deadline_ms, char& answer) {
    const long deadline = monotonic_ms() + deadline_ms;
    for (;;) {
        const long left = deadline - monotonic_ms();
        if (left <= 0) return;
        pollfd p{fd, POLLIN, 0};
        const int ready = poll(&p, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return;
        const ssize_t n = read(fd, &answer, 1);
        if (n < 0 && errno == EINTR) continue;
        return;
    }
}

void wait_for_first_crash(long deadline_ms) {
    timespec timeout{deadline_ms / 1000, (deadline_ms % 1000) * 1000000};
    while (g_answered.load() == 0) {
        const long rc = syscall(SYS_futex, reinterpret_cast<int*>(&g_answered), FUTEX_WAIT, 0,
                                &timeout, nullptr, 0);
        if (rc < 0 && errno == ETIMEDOUT) return;
    }
}

// The handler thread's id, once it has started. A crash in the moment after arming waits for
// it, so that the handler thread is never among the threads parked.
pid_t started_handler_thread(CrashPrepared& p, long deadline_ms) {
    timespec timeout{deadline_ms / 1000, (deadline_ms % 1000) * 1000000};
    pid_t id = p.handler_thread.load();
    while (id == 0) {
        const long rc = syscall(SYS_futex, reinterpret_cast<int*>(&p.handler_thread), FUTEX_WAIT, 0,
                                &timeout, nullptr, 0);
        if (rc < 0 && errno == ETIMEDOUT) break;
        id = p.handler_thread.load();
    }
    return id;
}

void crash_signal_handler(int sig, siginfo_t* info, void* context) {
    const int saved_errno = errno;
    if (script_engine_took_fault(sig, info, context)) {
        errno = saved_errno;
        return;
    }
    CrashPrepared* p = g_prepared.load();
    const pid_t tid = current_thread();
    bool handled = false;
    if (p && tid != p->handler_thread.load()) {
        pid_t expected = 0;
        if (g_crashing_thread.compare_exchange_strong(expected, tid)) {
            g_request.signal_number = sig;
            std::memcpy(&g_request.info, info, sizeof *info);
            const auto* uc = static_cast<const ucontext_t*>(context);
            std::memcpy(&g_request.cpu.context, uc, sizeof *uc);
            g_request.cpu.has_fpstate = uc->uc_mcontext.fpregs != nullptr;
            if (g_request.cpu.has_fpstate)
                std::memcpy(&g_request.cpu.fpstate, uc->uc_mcontext.fpregs,
                            sizeof g_request.cpu.fpstate);
            g_request.thread = tid;
            // The other threads stop before anything else happens, so that nothing of theirs
            // runs while the crash is written and reported.
            const pid_t handler = started_handler_thread(*p, p->answer_deadline_ms);
            p->parking.park_others(p->self, tid, handler, p->park_tids, kParkingDeadlineMs);
            const char wake = 1;
            char answer = 0;
            if (write(p->request_write, &wake, 1) == 1)
                wait_for_answer(p->reply_read, p->answer_deadline_ms, answer);
            handled = answer == 1;
            // A handled crash ends the process with the threads still held; one passed on may
            // be survived, so they go on.
            if (!handled) p->parking.release();
            g_answered.store(1);
            syscall(SYS_futex, reinterpret_cast<int*>(&g_answered), FUTEX_WAKE, INT32_MAX, nullptr,
                    nullptr, 0);
        } else if (expected != tid) {
            wait_for_first_crash(p->answer_deadline_ms);
        }
    }
    pass_on(sig, info, context, handled);
    errno = saved_errno;
}

void handler_thread_main(CrashPrepared* p) {
    for (;;) {
        char wake = 0;
        const ssize_t n = read(p->request_read, &wake, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // detached
        const char answer = run_crash_action(*p, g_request) ? 1 : 0;
        while (write(p->reply_write, &answer, 1) < 0 && errno == EINTR) {
        }
    }
}

std::string os_error_text(std::string_view what) {
    const char* description = strerrordesc_np(errno);
    return std::string(what) + ": " + (description ? description : "Unknown error");
}

vizuzaror_base::CrateResult<void> prepare(CrashPrepared& p) {
    std::error_code ignored;
    std::filesystem::create_directories(p.settings.log_directory, ignored);

    auto launcher = ExternalProcessLauncher::from_exec_path();
    if (launcher) {
        p.launcher = *launcher;
        p.launcher_debug = launcher->debug_text();
        p.program = "./" + launcher->m_launcher_file_name;
        if (!p.spawn.init(launcher->m_launcher_directory.c_str()))
            return std::unexpected(
                vizuzaror_base::CrateError::from_str(os_error_text("spawn attributes")));
    } else {
        p.launcher_error = launcher.error().detailed();
    }

    std::string template_error;
    if (!prepare_handoff_templates(p, template_error))
        return std::unexpected(vizuzaror_base::CrateError::from_str(template_error));
    // Room for the longest hand-off text, so that the crash path never grows a buffer.
    std::size_t longest = 0;
    for (const auto& t : p.templates)
        longest =
            std::max(longest, t.before_context.size() + t.before_path.size() + t.after_path.size());
    longest += p.json_directory.size() + 1024;
    p.json.reserve(longest);
    p.passer_argument.reserve(2 * longest + 64);

    const auto& r = p.settings.reporter;
    for (std::size_t i = 0; i < p.argv.size(); ++i) {
        auto& texts = p.argument_texts[i];
        texts.push_back(p.program);
        texts.insert(texts.end(), r.inherited_arguments.begin(), r.inherited_arguments.end());
        p.passer_slot = texts.size();
        texts.emplace_back();
        texts.insert(texts.end(), r.process_arguments.begin(), r.process_arguments.end());
        for (auto& t : texts) p.argv[i].push_back(t.data());
        p.argv[i].push_back(nullptr);
    }

    if (!p.self.open(getpid()))
        return std::unexpected(
            vizuzaror_base::CrateError::from_str(os_error_text("open /proc of this process")));
    if (!p.parking.install(kParkingCapacity))
        return std::unexpected(
            vizuzaror_base::CrateError::from_str(os_error_text("thread parking")));
    p.facts = SystemFacts::collect();
    p.answer_deadline_ms = 2 * static_cast<long>(r.wait_deadline.count()) + kDumpBudgetMs;

    int request[2];
    int reply[2];
    if (pipe2(request, O_CLOEXEC) != 0)
        return std::unexpected(vizuzaror_base::CrateError::from_str(os_error_text("pipe")));
    p.request_read = request[0];
    p.request_write = request[1];
    if (pipe2(reply, O_CLOEXEC) != 0)
        return std::unexpected(vizuzaror_base::CrateError::from_str(os_error_text("pipe")));
    p.reply_read = reply[0];
    p.reply_write = reply[1];

    // The handler thread starts with every signal blocked: signals belong to other threads.
    sigset_t all;
    sigset_t before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    p.thread = std::thread([&p] {
        p.handler_thread.store(current_thread());
        syscall(SYS_futex, reinterpret_cast<int*>(&p.handler_thread), FUTEX_WAKE, INT32_MAX,
                nullptr, nullptr, 0);
        handler_thread_main(&p);
    });
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return {};
}

void close_fd(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

}  // namespace

vizuzaror_base::CrateResult<std::shared_ptr<AttachedCrashHandler>> attach_crash_handler(
    const CrashArmSettings& settings) {
    bool expected = false;
    if (!g_attached.compare_exchange_strong(expected, true))
        return std::unexpected(
            vizuzaror_base::CrateError::from_str("crash handler already attached in this process"));
    auto prepared = std::make_unique<CrashPrepared>();
    prepared->settings = settings;
    auto ready = prepare(*prepared);
    // The handler owns the prepared state from here, so that a failure detaches cleanly.
    auto handler = std::make_shared<AttachedCrashHandler>(std::move(prepared));
    if (!ready) return std::unexpected(ready.error());
    return handler;
}

}  // namespace vudo_crash_collection::detail

namespace vudo_crash_collection {

using detail::g_prepared;

AttachedCrashHandler::AttachedCrashHandler(std::unique_ptr<detail::CrashPrepared> prepared)
    : prepared_(std::move(prepared)) {
    if (!prepared_->thread.joinable()) return;
    // The arming thread gets its alternate stack here; every thread that the framework starts
    // takes its own at its start.
    vizuzaror_base::ensure_alternate_signal_stack();
    crash_log_set_file(prepared_->settings.log_file_path);
    g_prepared.store(prepared_.get());
    detail::g_script_fault_handler.store(reinterpret_cast<detail::ScriptFaultHandler>(
        dlsym(RTLD_DEFAULT, detail::kScriptFaultHandlerSymbol)));
    struct sigaction action {};
    action.sa_sigaction = detail::crash_signal_handler;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigfillset(&action.sa_mask);
    for (std::size_t i = 0; i < detail::kSignalCount; ++i)
        sigaction(detail::kCrashSignals[i], &action, &detail::g_previous[i]);
}

AttachedCrashHandler::~AttachedCrashHandler() {
    if (g_prepared.load() == prepared_.get()) {
        detail::restore_previous_actions();
        g_prepared.store(nullptr);
        crash_log_set_file({});
    }
    detail::close_fd(prepared_->request_write);
    if (prepared_->thread.joinable()) prepared_->thread.join();
    detail::close_fd(prepared_->request_read);
    detail::close_fd(prepared_->reply_read);
    detail::close_fd(prepared_->reply_write);
    detail::g_attached.store(false);
}

}  // namespace vudo_crash_collection
