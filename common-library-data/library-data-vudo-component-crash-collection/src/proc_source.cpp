/*
 * Opens a process's /proc directory once and reaches everything else relative to that descriptor.
 * The memory file is opened from it, so the directory comes first; read_file opens other files the
 * same way and lets read_fd_to_end drain them, while read_memory uses the memory descriptor at
 * absolute addresses. Both need a successful open first.
 */
#include "proc_source.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vudo_crash_collection::detail {

std::size_t decimal_into(char* out, std::uint64_t value) {
    char digits[20];
    std::size_t n = 0;
    // Digits come out lowest first, so 407 is stored as 7, 0, 4 and copied back reversed; the do
    // loop gives zero its one digit.
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value);
    for (std::size_t i = 0; i < n; ++i) out[i] = digits[n - 1 - i];
    out[n] = 0;
    return n;
}

bool ProcSource::open(pid_t pid) {
    close();
    char path[32] = "/proc/";
    decimal_into(path + 6, static_cast<std::uint64_t>(pid));
    dir_fd_ = ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir_fd_ < 0) return false;
    mem_fd_ = ::openat(dir_fd_, "mem", O_RDONLY | O_CLOEXEC);
    if (mem_fd_ < 0) {
        // Closing the directory could change errno, which has to tell why the memory file did not
        // open.
        const int saved = errno;
        close();
        errno = saved;
        return false;
    }
    pid_ = pid;
    return true;
}

void ProcSource::close() {
    if (mem_fd_ >= 0) ::close(mem_fd_);
    if (dir_fd_ >= 0) ::close(dir_fd_);
    mem_fd_ = dir_fd_ = -1;
    pid_ = 0;
}

bool read_fd_to_end(int fd, MmapBuffer& out) {
    out.clear();
    for (;;) {
        if (!out.reserve(out.size() + 16384)) return false;
        const std::size_t before = out.size();
        // The buffer grows by a whole chunk before the read and is then cut back, so a read of 100
        // bytes keeps 100 of the 16384.
        out.resize(before + 16384);
        const ssize_t n = ::read(fd, out.data() + before, 16384);
        if (n < 0 && errno == EINTR) {
            out.resize(before);
            continue;
        }
        out.resize(before + (n > 0 ? static_cast<std::size_t>(n) : 0));
        if (n < 0) return false;
        if (n == 0) return true;
    }
}

bool ProcSource::read_file(const char* relative_path, MmapBuffer& out) const {
    const int fd = ::openat(dir_fd_, relative_path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = read_fd_to_end(fd, out);
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return ok;
}

std::size_t ProcSource::read_memory(std::uint64_t address, void* out, std::size_t count) const {
    std::size_t done = 0;
    auto* bytes = static_cast<char*>(out);
    while (done < count) {
        const ssize_t n =
            ::pread(mem_fd_, bytes + done, count - done, static_cast<off_t>(address + done));
        if (n < 0 && errno == EINTR) continue;
        // Bytes already copied still count: if the second pread fails after 4096 bytes, the result
        // is 4096.
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

}  // namespace vudo_crash_collection::detail
