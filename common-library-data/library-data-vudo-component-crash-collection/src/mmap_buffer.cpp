/*
 * Grows a byte buffer on anonymous memory mappings instead of the heap. Everything that adds bytes
 * goes through reserve, the one place that maps memory and records a failure. The writing calls
 * return the buffer for chaining, so a caller checks failed() once after a series of them.
 */
#include "mmap_buffer.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <utility>

namespace vudo_crash_collection::detail {

namespace {

std::size_t page_rounded(std::size_t n) {
    constexpr std::size_t kPage = 4096;
    return (n + kPage - 1) & ~(kPage - 1);
}

}  // namespace

MmapBuffer::~MmapBuffer() {
    if (data_) munmap(data_, capacity_);
}

// The source is left empty with a null pointer, so its destructor unmaps nothing and the mapping
// has one owner.
MmapBuffer::MmapBuffer(MmapBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)),
      failed_(std::exchange(other.failed_, false)) {}

MmapBuffer& MmapBuffer::operator=(MmapBuffer&& other) noexcept {
    if (this != &other) {
        if (data_) munmap(data_, capacity_);
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
        failed_ = std::exchange(other.failed_, false);
    }
    return *this;
}

bool MmapBuffer::reserve(std::size_t capacity) {
    if (capacity <= capacity_) return true;
    // At least doubling keeps repeated small appends cheap: with 4096 bytes held, a request for
    // 4097 maps 8192.
    std::size_t wanted = page_rounded(capacity > 2 * capacity_ ? capacity : 2 * capacity_);
    void* p =
        data_ ? mremap(data_, capacity_, wanted, MREMAP_MAYMOVE)
              : mmap(nullptr, wanted, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) {
        failed_ = true;
        return false;
    }
    data_ = static_cast<std::uint8_t*>(p);
    capacity_ = wanted;
    return true;
}

bool MmapBuffer::resize(std::size_t size) {
    if (size > size_) {
        if (!reserve(size)) return false;
        // Bytes past size_ may hold old content after a shrink or clear(), so they are zeroed
        // here.
        std::memset(data_ + size_, 0, size - size_);
    }
    size_ = size;
    return true;
}

MmapBuffer& MmapBuffer::append(const void* bytes, std::size_t count) {
    if (count == 0) return *this;
    if (!reserve(size_ + count)) return *this;
    std::memcpy(data_ + size_, bytes, count);
    size_ += count;
    return *this;
}

MmapBuffer& MmapBuffer::dec(std::uint64_t value) {
    // The largest 64-bit value, 18446744073709551615, has exactly 20 digits. They come out lowest
    // first and are pushed in reverse.
    char digits[20];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value);
    while (n) push(digits[--n]);
    return *this;
}

MmapBuffer& MmapBuffer::sdec(std::int64_t value) {
    if (value < 0) {
        push('-');
        // Negating as unsigned also handles the smallest value, whose magnitude does not fit in
        // int64_t.
        return dec(static_cast<std::uint64_t>(0) - static_cast<std::uint64_t>(value));
    }
    return dec(static_cast<std::uint64_t>(value));
}

MmapBuffer& MmapBuffer::align(std::size_t alignment) {
    const std::size_t rem = size_ % alignment;
    // For example, size 13 with alignment 8 leaves 5, so the size becomes 13 + 8 - 5 = 16.
    if (rem) resize(size_ + alignment - rem);
    return *this;
}

const char* MmapBuffer::c_str() {
    if (!reserve(size_ + 1)) return "";
    // size_ stays unchanged, so the next append overwrites the terminator.
    data_[size_] = 0;
    return reinterpret_cast<const char*>(data_);
}

}  // namespace vudo_crash_collection::detail
