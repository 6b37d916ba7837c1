#include "vudo_shared_memory/shm_utils.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <thread>

#include "vudo_shared_memory/frame_u8_count.hpp"

namespace vudo_shared_memory::shm_utils {

namespace {

thread_local std::string g_last_error_message;

constexpr int kReadAttempts = 3;
constexpr auto kMarkerUnsetPause = std::chrono::microseconds(300);
constexpr auto kMarkerChangedPause = std::chrono::microseconds(200);

// Width x height x 4 and that plus the overhead, or nothing when either passes 64 bits.
struct FrameSizes {
    std::uint64_t frame = 0;
    std::uint64_t total = 0;
};

std::optional<FrameSizes> frame_sizes_of(std::uint32_t width, std::uint32_t height) {
    const auto frame = checked_frame_u8_count(width, height, kRgbaPixelU8Count);
    FrameSizes sizes;
    if (!frame || __builtin_add_overflow(*frame, std::uint64_t{kSegmentOverhead}, &sizes.total))
        return std::nullopt;
    sizes.frame = *frame;
    return sizes;
}

// The marker word is read and written as an atomic: the other side may be another process.
std::uint32_t load_marker(const std::uint8_t* at) {
    return __atomic_load_n(reinterpret_cast<const std::uint32_t*>(at), __ATOMIC_ACQUIRE);
}

void store_marker(std::uint8_t* at, std::uint32_t value) {
    __atomic_store_n(reinterpret_cast<std::uint32_t*>(at), value, __ATOMIC_RELEASE);
}

}  // namespace

std::string segment_name(std::uint64_t key, std::uint32_t index) {
    char name[128];
    std::snprintf(name, sizeof name, "/veltrano_screen_%llx_%u",
                  static_cast<unsigned long long>(key), index);
    return name;
}

std::string& last_error_message() { return g_last_error_message; }

bool write_frame_to_shm(std::uint64_t key, std::uint32_t index, std::uint32_t width,
                        std::uint32_t height, const std::uint8_t* data, std::size_t length) {
    g_last_error_message.clear();
    const std::string name = segment_name(key, index);
    const auto sizes = frame_sizes_of(width, height);
    // A frame whose segment passes the file-size range cannot be made.
    if (!sizes || sizes->total > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) {
        g_last_error_message =
            "frame_size overflow: (" + std::to_string(width) + "x" + std::to_string(height) + "x4)";
        return false;
    }
    const std::uint64_t frame_size = sizes->frame;
    if (length < frame_size) {
        g_last_error_message = "insufficient data_size: " + std::to_string(length) +
                               " < frame_size: " + std::to_string(frame_size) + " (" +
                               std::to_string(width) + "x" + std::to_string(height) + "x4)";
        return false;
    }
    shm_unlink(name.c_str());
    // Made exclusively: an object of the name that another user made stays when the unlink
    // fails (the directory is sticky), and the screen must not go into it.
    const int fd = shm_open(name.c_str(), O_CREAT | O_EXCL | O_RDWR, 0600);
    if (fd < 0) {
        g_last_error_message =
            "shm_open failed, name: " + name + ", errno: " + std::to_string(errno);
        return false;
    }
    const std::uint64_t total_size = sizes->total;
    if (ftruncate(fd, static_cast<off_t>(total_size)) != 0) {
        const int error = errno;
        close(fd);
        g_last_error_message = "ftruncate failed, name: " + name +
                               ", total_size: " + std::to_string(total_size) +
                               ", errno: " + std::to_string(error);
        return false;
    }
    void* mapped = mmap(nullptr, total_size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (mapped == MAP_FAILED) {
        const int error = errno;
        close(fd);
        g_last_error_message = "mmap failed, name: " + name +
                               ", total_size: " + std::to_string(total_size) +
                               ", errno: " + std::to_string(error);
        return false;
    }
    auto* bytes = static_cast<std::uint8_t*>(mapped);
    std::memcpy(bytes, &width, 4);
    std::memcpy(bytes + 4, &height, 4);
    std::uint8_t* marker = bytes + 8 + frame_size;
    store_marker(marker, 0);
    if (frame_size != 0) std::memcpy(bytes + 8, data, frame_size);
    store_marker(marker, kEndMarker);
    munmap(mapped, total_size);
    close(fd);
    return true;
}

bool read_frame_from_shm(std::uint64_t key, std::uint32_t index, std::vector<std::uint8_t>& pixels,
                         std::uint32_t& width, std::uint32_t& height) {
    // What the vector held before never passes for a frame.
    pixels.clear();
    const std::string name = segment_name(key, index);
    const int fd = shm_open(name.c_str(), O_RDONLY, 0);
    if (fd < 0) return false;
    struct stat facts {};
    if (fstat(fd, &facts) != 0 || facts.st_size < static_cast<off_t>(kSegmentOverhead)) {
        close(fd);
        return false;
    }
    const auto size = static_cast<std::uint64_t>(facts.st_size);
    void* mapped = mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
    if (mapped == MAP_FAILED) {
        close(fd);
        return false;
    }
    const auto* bytes = static_cast<const std::uint8_t*>(mapped);
    bool whole = false;
    for (int attempt = 0; attempt < kReadAttempts && !whole; ++attempt) {
        std::memcpy(&width, bytes, 4);
        std::memcpy(&height, bytes + 4, 4);
        const auto sizes = frame_sizes_of(width, height);
        if (!sizes || size < sizes->total) break;
        const std::uint8_t* marker = bytes + 8 + sizes->frame;
        if (load_marker(marker) != kEndMarker) {
            std::this_thread::sleep_for(kMarkerUnsetPause);
            continue;
        }
        pixels.resize(sizes->frame);
        if (sizes->frame != 0) std::memcpy(pixels.data(), bytes + 8, sizes->frame);
        whole = load_marker(marker) == kEndMarker;
        if (!whole) std::this_thread::sleep_for(kMarkerChangedPause);
    }
    // A copy that the writer may have torn never leaves the reader.
    if (!whole) pixels.clear();
    munmap(mapped, size);
    close(fd);
    return !pixels.empty();
}

}  // namespace vudo_shared_memory::shm_utils
