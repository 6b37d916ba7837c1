#pragma once
// Helpers of the crash tests: child processes with a deadline, temporary directories, files
// and outside tools.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace crash_test {

inline constexpr bool kUnderAddressSanitizer =
#if defined(__SANITIZE_ADDRESS__)
    true;
#else
    false;
#endif
// ThreadSanitizer runs a background thread of its own in every process.
inline constexpr bool kUnderThreadSanitizer =
#if defined(__SANITIZE_THREAD__)
    true;
#else
    false;
#endif

struct ChildResult {
    pid_t pid = 0;
    int status = 0;
    bool timed_out = false;
    std::string output;        // standard output of the child and of what it started
    std::string error_output;  // their standard error, read apart
};

inline long now_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Runs the program in its own process group with the given environment additions, collects
// its standard output and standard error apart and waits for it; after the deadline the whole
// group is killed.
inline ChildResult run_child(const std::vector<std::string>& args,
                             std::chrono::milliseconds deadline,
                             const std::vector<std::string>& extra_env = {}) {
    ChildResult result;
    int out[2];
    int err[2];
    if (pipe2(out, O_CLOEXEC) != 0) return result;
    if (pipe2(err, O_CLOEXEC) != 0) {
        close(out[0]);
        close(out[1]);
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    std::vector<std::string> env_texts;
    for (char** e = environ; *e; ++e) env_texts.emplace_back(*e);
    env_texts.insert(env_texts.end(), extra_env.begin(), extra_env.end());
    std::vector<char*> env;
    for (auto& e : env_texts) env.push_back(e.data());
    env.push_back(nullptr);
    std::vector<std::string> arg_texts = args;
    std::vector<char*> argv;
    for (auto& a : arg_texts) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int rc = posix_spawn(&result.pid, argv[0], &actions, &attr, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    close(out[1]);
    close(err[1]);
    if (rc != 0) {
        close(out[0]);
        close(err[0]);
        return result;
    }
    const long end = now_ms() + deadline.count();
    char buffer[4096];
    pollfd p[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* texts[2] = {&result.output, &result.error_output};
    while (p[0].fd >= 0 || p[1].fd >= 0) {
        const long left = end - now_ms();
        if (left <= 0 || poll(p, 2, static_cast<int>(left)) == 0) {
            result.timed_out = true;
            kill(-result.pid, SIGKILL);
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (p[i].fd < 0 || p[i].revents == 0) continue;
            const ssize_t n = read(p[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                texts[i]->append(buffer, static_cast<std::size_t>(n));
                continue;
            }
            close(p[i].fd);
            p[i].fd = -1;
        }
    }
    for (const pollfd& f : p)
        if (f.fd >= 0) close(f.fd);
    waitpid(result.pid, &result.status, 0);
    return result;
}

// Waits for the child to end; false when it is still running at the deadline.
inline bool wait_child(pid_t pid, std::chrono::milliseconds deadline, int& status) {
    const int fd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    pollfd p{fd, POLLIN, 0};
    const bool ended = poll(&p, 1, static_cast<int>(deadline.count())) == 1;
    close(fd);
    if (ended) waitpid(pid, &status, 0);
    return ended;
}

struct TempDir {
    std::filesystem::path path;
    TempDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "crash-test-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

inline std::string read_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Standard output of a shell command and its exit status.
inline std::string command_output(const std::string& command, int* status = nullptr) {
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string out;
    char buffer[4096];
    std::size_t n;
    while (pipe && (n = fread(buffer, 1, sizeof buffer, pipe.get())) > 0) out.append(buffer, n);
    const int rc = pipe ? pclose(pipe.release()) : -1;
    if (status) *status = rc;
    return out;
}

// The GNU build id of an ELF file in upper-case hexadecimal, as readelf shows it.
inline std::string build_id_of(const std::string& file) {
    const std::string out = command_output("readelf -n '" + file + "'");
    const std::size_t at = out.find("Build ID: ");
    if (at == std::string::npos) return {};
    std::string id = out.substr(at + 10, out.find('\n', at) - at - 10);
    for (char& c : id) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return id;
}

inline std::vector<std::filesystem::path> files_in(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> out;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) out.push_back(e.path());
    return out;
}

inline std::string hex_upper(unsigned long value) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%lX", value);
    return text;
}

}  // namespace crash_test
