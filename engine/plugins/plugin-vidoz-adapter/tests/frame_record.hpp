#pragma once
// What the test plug-ins in the command hub's and the frame store's place were called with: one
// line per call appended (with one write) to the file named by VIDOZ_TEST_FRAME_RECORD.

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

inline void record_frame_call(std::string line) {
    const char* path = std::getenv("VIDOZ_TEST_FRAME_RECORD");
    if (!path) return;
    line += '\n';
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return;
    [[maybe_unused]] const ssize_t written = ::write(fd, line.data(), line.size());
    ::close(fd);
}
