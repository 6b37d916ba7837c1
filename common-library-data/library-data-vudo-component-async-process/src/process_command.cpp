/*
 * Builds a child process from a program, its arguments and stream settings, and starts it with
 * posix_spawn. The setters only record values; `spawn()` is const and makes fresh pipes on every
 * call, so one command can start several children. `SpawnSetup` gathers what the child does before
 * it runs the program, in the order in which the actions are added. Descriptors stay in `OwnedFd`
 * until an Asio object has taken them over, so an early return closes them.
 */
#include "vudo_async_process/process_command.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <exception>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "child_process_state.hpp"
#include "library_runtime.hpp"
#include "pidfd.hpp"
#include "pipe_end.hpp"
#include "vizuzaror_base/files/platform_env.hpp"
#include "vizuzaror_base/values/debug_format.hpp"

namespace vudo_async_process {

namespace {

using vizuzaror_base::IoError;

// A descriptor that is closed with its owner.
class OwnedFd {
  public:
    OwnedFd() = default;
    explicit OwnedFd(int fd) : fd_(fd) {}
    OwnedFd(OwnedFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    OwnedFd& operator=(OwnedFd&& other) noexcept {
        // The swap hands the old descriptor to `other`, whose destructor closes it; for a
        // temporary that is the end of the statement.
        std::swap(fd_, other.fd_);
        return *this;
    }
    ~OwnedFd() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    // Gives up ownership without closing; the caller must already have placed the descriptor with
    // another owner.
    int release() { return std::exchange(fd_, -1); }

  private:
    int fd_ = -1;
};

// A close-on-exec pipe whose two descriptors are above the standard streams, so that placing one
// onto a standard stream in the child always clears its close-on-exec flag.
std::expected<std::pair<OwnedFd, OwnedFd>, IoError> make_pipe() {
    std::array<int, 2> fds{};
    if (::pipe2(fds.data(), O_CLOEXEC) != 0) return std::unexpected(IoError::last_os_error());
    // Both ends get an owner before anything else can fail, so the error return below closes them.
    std::array<OwnedFd, 2> ends{OwnedFd(fds[0]), OwnedFd(fds[1])};
    for (OwnedFd& end : ends) {
        // A new pipe gets a low number when this process runs with a standard stream closed. With
        // 0 free, pipe2 may return 0 and 3; the first end is then duplicated to 4, the lowest free
        // number from 3 up, and 0 is closed again.
        if (end.get() > STDERR_FILENO) continue;
        const int moved = ::fcntl(end.get(), F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
        if (moved < 0) return std::unexpected(IoError::last_os_error());
        end = OwnedFd(moved);
    }
    return std::pair<OwnedFd, OwnedFd>(std::move(ends[0]), std::move(ends[1]));
}

std::string_view setting_name(StdioSetting setting) {
    switch (setting) {
        case StdioSetting::Inherit:
            return "Inherit";
        case StdioSetting::Piped:
            return "Piped";
        case StdioSetting::Null:
            return "Null";
    }
    // Reached only by a value outside the enumerators.
    return "Inherit";
}

// The spawn's file actions and attributes, released with the object.
class SpawnSetup {
  public:
    SpawnSetup() {
        ::posix_spawn_file_actions_init(&actions_);
        ::posix_spawnattr_init(&attributes_);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
    ~SpawnSetup() {
        ::posix_spawn_file_actions_destroy(&actions_);
        ::posix_spawnattr_destroy(&attributes_);
    }

    // The stream of the child numbered `target`; a pipe's parent end is returned.
    std::expected<std::optional<OwnedFd>, IoError> stream(StdioSetting setting, int target) {
        // The posix_spawn functions return their error number instead of setting errno, so `rc` is
        // what gets converted below.
        int rc = 0;
        std::optional<OwnedFd> parent_end;
        switch (setting) {
            case StdioSetting::Inherit:
                break;
            case StdioSetting::Null:
                rc = ::posix_spawn_file_actions_addopen(
                    &actions_, target, "/dev/null", target == STDIN_FILENO ? O_RDONLY : O_WRONLY,
                    0);
                break;
            case StdioSetting::Piped: {
                auto pipe = make_pipe();
                if (!pipe) return std::unexpected(std::move(pipe).error());
                auto& [read_end, write_end] = *pipe;
                // The child reads its standard input and writes the other two, so for target 0 it
                // gets the read end and the parent keeps the write end; for 1 and 2 it is the
                // other way round.
                OwnedFd& child_end = target == STDIN_FILENO ? read_end : write_end;
                // This records the number and duplicates nothing yet. Since pipe ends lie above 2,
                // placing one stream can't overwrite the end that waits for another.
                rc = ::posix_spawn_file_actions_adddup2(&actions_, child_end.get(), target);
                parent_end.emplace(target == STDIN_FILENO ? std::move(write_end)
                                                          : std::move(read_end));
                // Kept open until the spawn, when the recorded duplication needs it.
                child_ends_.push_back(std::move(child_end));
                break;
            }
        }
        if (rc != 0) return std::unexpected(IoError::from_raw_os_error(rc));
        return parent_end;
    }

    // Signals blocked by the spawning thread stay unblocked in the child, and a SIGPIPE that
    // this process ignores gets its default action back.
    std::expected<void, IoError> signals() {
        sigset_t none;
        sigset_t defaults;
        sigemptyset(&none);
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        int rc = ::posix_spawnattr_setsigmask(&attributes_, &none);
        if (rc == 0) rc = ::posix_spawnattr_setsigdefault(&attributes_, &defaults);
        if (rc == 0) {
            // Without these flags the mask and the default set stored above would be ignored.
            rc = ::posix_spawnattr_setflags(&attributes_,
                                            POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
        }
        if (rc != 0) return std::unexpected(IoError::from_raw_os_error(rc));
        return {};
    }

    // The child changes to the directory before it runs the program.
    std::expected<void, IoError> directory(const std::string& path) {
        // An empty path leaves the child in this process's current directory.
        if (path.empty()) return {};
        if (const int rc = ::posix_spawn_file_actions_addchdir_np(&actions_, path.c_str()))
            return std::unexpected(IoError::from_raw_os_error(rc));
        return {};
    }

    // The child gets no descriptor above its standard streams: this process's sockets and files
    // that are not close-on-exec (Asio makes its sockets so) would keep ports and files of the
    // parent busy in the child. Added after the streams, whose descriptors it closes too.
    std::expected<void, IoError> close_others() {
        // Closes from 3 upwards, which includes the original numbers of the child's pipe ends;
        // their copies on 0 to 2 remain.
        if (const int rc = ::posix_spawn_file_actions_addclosefrom_np(&actions_, STDERR_FILENO + 1);
            rc != 0)
            return std::unexpected(IoError::from_raw_os_error(rc));
        return {};
    }

    const posix_spawn_file_actions_t* actions() const { return &actions_; }
    const posix_spawnattr_t* attributes() const { return &attributes_; }
    // The child's ends are closed in the parent once the child has them.
    void close_child_ends() { child_ends_.clear(); }

  private:
    posix_spawn_file_actions_t actions_;
    posix_spawnattr_t attributes_;
    std::vector<OwnedFd> child_ends_;
};

// "NAME=value" texts of the environment, read under the environment's lock.
std::expected<std::vector<std::string>, IoError> environment_entries() {
    auto variables = vizuzaror_base::CrossedEnv::env_vector();
    if (!variables) return std::unexpected(IoError::simple("Other", variables.error().compact()));
    std::vector<std::string> entries;
    entries.reserve(variables->size());
    for (const auto& [name, value] : *variables) entries.push_back(name + "=" + value);
    return entries;
}

// The pointers lead into the strings of `texts`, which must outlive the result and stay unchanged.
// The closing null marks the end of the list, as argv and envp require.
std::vector<char*> pointers_of(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    pointers.reserve(texts.size() + 1);
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

ProcessCommand& ProcessCommand::arg(std::string argument) {
    arguments_.push_back(std::move(argument));
    return *this;
}

ProcessCommand& ProcessCommand::std_in(StdioSetting setting) {
    std_in_ = setting;
    return *this;
}

ProcessCommand& ProcessCommand::std_out(StdioSetting setting) {
    std_out_ = setting;
    return *this;
}

ProcessCommand& ProcessCommand::std_err(StdioSetting setting) {
    std_err_ = setting;
    return *this;
}

ProcessCommand& ProcessCommand::kill_on_drop(bool kill) {
    kill_on_drop_ = kill;
    return *this;
}

ProcessCommand& ProcessCommand::current_dir(std::string directory) {
    current_dir_ = std::move(directory);
    return *this;
}

// Prepares streams, signals and directory, starts the program, then wraps the process descriptor
// and the parent's pipe ends for the runtime. Failures before the start leave no process behind,
// and a program that can't be run is reported here rather than through an exit status.
std::expected<ProcessChild, IoError> ProcessCommand::spawn() const {
    auto runtime = detail::library_runtime();
    if (!runtime) return std::unexpected(IoError::simple("Other", runtime.error().compact()));

    SpawnSetup setup;
    auto in_end = setup.stream(std_in_, STDIN_FILENO);
    if (!in_end) return std::unexpected(std::move(in_end).error());
    auto out_end = setup.stream(std_out_, STDOUT_FILENO);
    if (!out_end) return std::unexpected(std::move(out_end).error());
    auto err_end = setup.stream(std_err_, STDERR_FILENO);
    if (!err_end) return std::unexpected(std::move(err_end).error());
    if (auto signals = setup.signals(); !signals)
        return std::unexpected(std::move(signals).error());
    if (auto closed = setup.close_others(); !closed)
        return std::unexpected(std::move(closed).error());
    if (auto directory = setup.directory(current_dir_); !directory)
        return std::unexpected(std::move(directory).error());

    // By convention the first argument is the program's own name, so `arguments_` start at index
    // 1.
    std::vector<std::string> argument_texts{program_};
    argument_texts.insert(argument_texts.end(), arguments_.begin(), arguments_.end());
    auto environment = environment_entries();
    if (!environment) return std::unexpected(std::move(environment).error());
    // Taken after both lists are complete, since a later insertion could move the strings and
    // leave the pointers dangling.
    std::vector<char*> argv = pointers_of(argument_texts);
    std::vector<char*> envp = pointers_of(*environment);

    pid_t pid = 0;
    // A program name without a slash is looked up in PATH.
    const int rc = ::posix_spawnp(&pid, program_.c_str(), setup.actions(), setup.attributes(),
                                  argv.data(), envp.data());
    // Done before the result is checked and before anyone reads: while the parent still held a
    // write end, reading the child's output would never reach its end.
    setup.close_child_ends();
    if (rc != 0) return std::unexpected(IoError::from_raw_os_error(rc));

    // The child has not been reaped at this point, so its number can't have passed to another
    // process.
    OwnedFd pidfd(::pidfd_open(pid, 0));
    if (pidfd.get() < 0) {
        // Saved first because the calls below may change errno. The child is then killed and
        // reaped, as without a descriptor no handle could follow it.
        IoError error = IoError::last_os_error();
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        return std::unexpected(std::move(error));
    }
    vizuzaror_future_running::Runtime& owner = **runtime;
    try {
        auto state = std::make_shared<detail::ChildProcessState>(owner, pid, pidfd.get());
        // Ownership is given up only after the state has been built; if building it throws, the
        // descriptor is still closed by `pidfd`.
        pidfd.release();
        // Returns null for a stream that was not piped, so its optional stays empty. As above, the
        // descriptor is released only once the `PipeEnd` exists.
        auto end_of = [&](std::optional<OwnedFd>& end) {
            std::shared_ptr<detail::PipeEnd> made;
            if (end) {
                made = std::make_shared<detail::PipeEnd>(owner, end->get());
                end->release();
            }
            return made;
        };
        std::optional<ChildInputPipe> std_in;
        std::optional<ChildOutputPipe> std_out;
        std::optional<ChildOutputPipe> std_err;
        if (auto end = end_of(*in_end)) std_in.emplace(std::move(end));
        if (auto end = end_of(*out_end))
            std_out.emplace(ChildOutputPipe::Stream::Stdout, std::move(end));
        if (auto end = end_of(*err_end))
            std_err.emplace(ChildOutputPipe::Stream::Stderr, std::move(end));
        return ProcessChild(std::move(state), kill_on_drop_, std::move(std_in), std::move(std_out),
                            std::move(std_err));
    } catch (const std::exception& e) {
        // Registering descriptors with Asio and allocating can throw; callers get these failures
        // as an error value like the others.
        return std::unexpected(IoError::simple("Other", e.what()));
    }
}

std::string ProcessCommand::debug_text(bool pretty) const {
    vizuzaror_base::DebugStruct text("ProcessCommand", pretty);
    text.field("program", program_)
        .field("args", arguments_)
        .field_raw("std_in", setting_name(std_in_))
        .field_raw("std_out", setting_name(std_out_))
        .field_raw("std_err", setting_name(std_err_))
        .field("kill_on_drop", kill_on_drop_);
    // Shown only when a directory was set, so the text of other commands has no such field.
    if (!current_dir_.empty()) text.field("current_dir", current_dir_);
    return text.finish();
}

}  // namespace vudo_async_process
