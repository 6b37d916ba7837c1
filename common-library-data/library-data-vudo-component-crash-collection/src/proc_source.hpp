#pragma once
// Reading a process through /proc without ptrace: its files under /proc/<pid> and its memory
// through /proc/<pid>/mem. Every operation is a plain system call: no heap, no locks.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>

#include "mmap_buffer.hpp"

namespace vudo_crash_collection::detail {

class ProcSource {
  public:
    ProcSource() = default;
    ~ProcSource() { close(); }
    ProcSource(const ProcSource&) = delete;
    ProcSource& operator=(const ProcSource&) = delete;

    // Opens /proc/<pid> and its memory file; false with errno set when either fails.
    bool open(pid_t pid);
    void close();
    pid_t pid() const { return pid_; }
    bool is_open() const { return dir_fd_ >= 0; }

    // Replaces `out` with the whole content of the file under /proc/<pid>.
    bool read_file(const char* relative_path, MmapBuffer& out) const;
    // Reads up to `count` bytes at `address`; the count read before the first unreadable byte.
    std::size_t read_memory(std::uint64_t address, void* out, std::size_t count) const;
    int dir_fd() const { return dir_fd_; }

  private:
    pid_t pid_ = 0;
    int dir_fd_ = -1;
    int mem_fd_ = -1;
};

// Replaces `out` with the content of the file open at `fd`, read to its end.
bool read_fd_to_end(int fd, MmapBuffer& out);

// Writes the decimal digits of `value` and a NUL into `out` (at least 21 bytes); returns the
// number of digits.
std::size_t decimal_into(char* out, std::uint64_t value);

}  // namespace vudo_crash_collection::detail
