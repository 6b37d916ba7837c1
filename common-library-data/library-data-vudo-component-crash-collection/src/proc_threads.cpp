/*
 * Reads the task directory of an opened ProcSource. list_threads walks the directory with raw
 * getdents64 calls into a stack buffer, since opendir would allocate. The other two functions
 * build a path with task_path, load that small file into the caller's buffer and parse it in
 * place, so the buffer's earlier content is lost.
 */
#include "proc_threads.hpp"

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstring>
#include <string_view>

namespace vudo_crash_collection::detail {

namespace {

// The record layout that getdents64 writes. d_name is only the start of the name: it runs on to
// its NUL inside the d_reclen bytes of the record.
struct LinuxDirent64 {
    std::uint64_t d_ino;
    std::int64_t d_off;
    unsigned short d_reclen;
    unsigned char d_type;
    char d_name[1];
};

// "task/<tid>/<leaf>" into `out` (at least 64 bytes).
void task_path(char* out, pid_t tid, const char* leaf) {
    // NOLINTNEXTLINE(bugprone-not-null-terminated-result): the path goes on; its end is written.
    std::memcpy(out, "task/", 5);
    std::size_t n = 5 + decimal_into(out + 5, static_cast<std::uint64_t>(tid));
    out[n++] = '/';
    std::strcpy(out + n, leaf);
}

// Accepts only "0x" and at least one lowercase digit: "0x1f" gives 31, while "-1" or a bare "0x"
// is refused. The value may be partly written on failure, so it counts only when the result is
// true.
bool parse_hex(std::string_view word, std::uint64_t& value) {
    if (word.size() < 3 || word[0] != '0' || word[1] != 'x') return false;
    value = 0;
    for (std::size_t i = 2; i < word.size(); ++i) {
        const char c = word[i];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else
            return false;
        value = value << 4 | static_cast<std::uint64_t>(digit);
    }
    return true;
}

}  // namespace

bool list_threads(const ProcSource& process, MmapArray<pid_t>& out) {
    out.clear();
    const int fd = ::openat(process.dir_fd(), "task", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    alignas(8) char buffer[4096];
    bool ok = true;
    for (;;) {
        const long n = ::syscall(SYS_getdents64, fd, buffer, sizeof buffer);
        // Zero marks the end of the directory and a negative result an error; only the first is a
        // complete listing.
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        for (long at = 0; at < n;) {
            const auto* entry = reinterpret_cast<const LinuxDirent64*>(buffer + at);
            // Stepping on before the name is checked lets the continue below skip "." and ".."
            // without looping on them.
            at += entry->d_reclen;
            std::uint64_t tid = 0;
            const char* c = entry->d_name;
            if (*c < '0' || *c > '9') continue;
            for (; *c >= '0' && *c <= '9'; ++c)
                tid = tid * 10 + static_cast<std::uint64_t>(*c - '0');
            // A failed push does not stop the walk: the threads that fit stay in the list, and the
            // result tells that it is incomplete.
            if (!out.push_back(static_cast<pid_t>(tid))) ok = false;
        }
    }
    ::close(fd);
    return ok;
}

bool blocked_thread_pointers(const ProcSource& process, pid_t tid, MmapBuffer& scratch,
                             std::uint64_t& stack_pointer, std::uint64_t& instruction_pointer) {
    char path[64];
    task_path(path, tid, "syscall");
    if (!process.read_file(path, scratch)) return false;
    // "<nr> <six arguments> <sp> <pc>" for a thread in a system call, "-1 <sp> <pc>" for one
    // blocked otherwise, "running" for one on a processor.
    std::string_view text = scratch.view();
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.remove_suffix(1);
    // Both forms end in the two pointers, so the words are taken from the back. For "-1 0x7f10
    // 0x40a0" the first cut gives 0x40a0 as the instruction pointer and the second 0x7f10 as the
    // stack pointer; "running" has no space and ends here.
    const std::size_t last_space = text.rfind(' ');
    if (last_space == std::string_view::npos) return false;
    const std::string_view pc = text.substr(last_space + 1);
    text = text.substr(0, last_space);
    const std::size_t sp_space = text.rfind(' ');
    if (sp_space == std::string_view::npos) return false;
    return parse_hex(text.substr(sp_space + 1), stack_pointer) &&
           parse_hex(pc, instruction_pointer);
}

void thread_name(const ProcSource& process, pid_t tid, MmapBuffer& out) {
    char path[64];
    task_path(path, tid, "comm");
    if (!process.read_file(path, out)) {
        out.clear();
        return;
    }
    while (out.size() && out.data()[out.size() - 1] == '\n') out.resize(out.size() - 1);
}

}  // namespace vudo_crash_collection::detail
