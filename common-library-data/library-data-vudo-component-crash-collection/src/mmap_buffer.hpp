#pragma once
// Growable byte and element buffers on anonymous memory mappings. They never call the heap
// allocator, so the crash path can use them while another thread holds the allocator's lock.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

namespace vudo_crash_collection::detail {

class MmapBuffer {
  public:
    MmapBuffer() = default;
    explicit MmapBuffer(std::size_t capacity) { reserve(capacity); }
    ~MmapBuffer();
    MmapBuffer(const MmapBuffer&) = delete;
    MmapBuffer& operator=(const MmapBuffer&) = delete;
    MmapBuffer(MmapBuffer&& other) noexcept;
    MmapBuffer& operator=(MmapBuffer&& other) noexcept;

    // Makes room for at least `capacity` bytes; false (and failed()) when the mapping fails.
    bool reserve(std::size_t capacity);
    // Grows or shrinks to `size` bytes; new bytes are zero.
    bool resize(std::size_t size);
    void clear() {
        size_ = 0;
        failed_ = false;
    }

    MmapBuffer& append(const void* bytes, std::size_t count);
    MmapBuffer& append(std::string_view text) { return append(text.data(), text.size()); }
    MmapBuffer& push(char c) { return append(&c, 1); }
    // Decimal digits of the number.
    MmapBuffer& dec(std::uint64_t value);
    MmapBuffer& sdec(std::int64_t value);
    // Zero bytes up to the next multiple of `alignment`.
    MmapBuffer& align(std::size_t alignment);

    std::uint8_t* data() { return data_; }
    const std::uint8_t* data() const { return data_; }
    std::size_t size() const { return size_; }
    std::string_view view() const { return {reinterpret_cast<const char*>(data_), size_}; }
    // NUL-terminated text of the content (the terminator is not counted in size()).
    const char* c_str();
    // Whether any operation ran out of memory since the last clear().
    bool failed() const { return failed_; }

  private:
    std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
    bool failed_ = false;
};

// A vector of trivially copyable elements on a MmapBuffer.
template <class T>
class MmapArray {
    static_assert(std::is_trivially_copyable_v<T>);

  public:
    MmapArray() = default;
    explicit MmapArray(std::size_t capacity) : bytes_(capacity * sizeof(T)) {}
    bool push_back(const T& value) {
        bytes_.append(&value, sizeof(T));
        return !bytes_.failed();
    }
    T& operator[](std::size_t i) { return reinterpret_cast<T*>(bytes_.data())[i]; }
    const T& operator[](std::size_t i) const {
        return reinterpret_cast<const T*>(bytes_.data())[i];
    }
    std::size_t size() const { return bytes_.size() / sizeof(T); }
    T* begin() { return reinterpret_cast<T*>(bytes_.data()); }
    T* end() { return begin() + size(); }
    void clear() { bytes_.clear(); }
    bool failed() const { return bytes_.failed(); }

  private:
    MmapBuffer bytes_;
};

}  // namespace vudo_crash_collection::detail
