#pragma once
// The interface's side of the custom capture for tests: another process (Python's mmap) publishes
// a width x height image as the raw screen segment of an engine and track, in the segment layout
// (width and height as u32, the pixels, the end marker), byte n of the pixels being n * 7 + 3.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "test_support.hpp"

namespace screen_segment {

inline std::uint8_t pixel_byte(std::size_t n) { return static_cast<std::uint8_t>(n * 7 + 3); }

inline std::string path_of(std::uint64_t engine, std::uint32_t track) {
    char name[96];
    std::snprintf(name, sizeof name, "/dev/shm/veltrano_screen_%llx_%u",
                  static_cast<unsigned long long>(engine), track);
    return name;
}

inline void write(std::uint64_t engine, std::uint32_t track, int width, int height) {
    test_support::ScratchDirectory scratch;
    test_support::write_text(scratch / "writer.py", R"(import mmap, os, struct, sys
path, width, height = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
pixels = bytes((n * 7 + 3) % 256 for n in range(width * height * 4))
size = 8 + len(pixels) + 4
fd = os.open(path, os.O_CREAT | os.O_RDWR | os.O_TRUNC, 0o600)
os.ftruncate(fd, size)
segment = mmap.mmap(fd, size)
segment[0:8] = struct.pack('=II', width, height)
segment[8:8 + len(pixels)] = pixels
segment[8 + len(pixels):size] = struct.pack('=I', 0xA5A5A5A5)
segment.close()
os.close(fd)
print('written')
)");
    EXPECT_EQ(test_support::run_command("python3 " + (scratch / "writer.py") + " " +
                                        path_of(engine, track) + " " + std::to_string(width) + " " +
                                        std::to_string(height)),
              "written\n");
}

inline void remove(std::uint64_t engine, std::uint32_t track) {
    std::filesystem::remove(path_of(engine, track));
}

}  // namespace screen_segment
