#pragma once
// Memory size of a value in bytes, counted in whole 8-byte bus words: a fixed count per basic
// type, and for a text 24 plus its length in bytes rounded up to a multiple of 8.

#include <netinet/in.h>

#include <atomic>
#include <cstddef>
#include <string>
#include <variant>

namespace vizuzaror_base {

inline constexpr std::size_t kMemoryBusWordBytes = 8;

__extension__ using MemorySizedI128 = __int128;
__extension__ using MemorySizedU128 = unsigned __int128;

// Specialised for every type that has a size; the operation takes the value by reference.
template <class T>
struct TraitMemoryAsyncSized;

template <std::size_t Bytes>
struct MemorySizedFixed {
    template <class T>
    static constexpr std::size_t memory_sized_u8_count_bus_fixed(const T&) {
        return Bytes;
    }
};

#define VIZ_MEMORY_SIZED_FIXED(type, bytes) \
    template <>                             \
    struct TraitMemoryAsyncSized<type> : MemorySizedFixed<bytes> {}

VIZ_MEMORY_SIZED_FIXED(signed char, 8);
VIZ_MEMORY_SIZED_FIXED(unsigned char, 8);
VIZ_MEMORY_SIZED_FIXED(short, 8);
VIZ_MEMORY_SIZED_FIXED(unsigned short, 8);
VIZ_MEMORY_SIZED_FIXED(int, 8);
VIZ_MEMORY_SIZED_FIXED(unsigned, 8);
VIZ_MEMORY_SIZED_FIXED(long, 8);
VIZ_MEMORY_SIZED_FIXED(unsigned long, 8);
VIZ_MEMORY_SIZED_FIXED(long long, 8);
VIZ_MEMORY_SIZED_FIXED(unsigned long long, 8);
VIZ_MEMORY_SIZED_FIXED(float, 8);
VIZ_MEMORY_SIZED_FIXED(double, 8);
VIZ_MEMORY_SIZED_FIXED(bool, 8);
VIZ_MEMORY_SIZED_FIXED(char32_t, 8);
VIZ_MEMORY_SIZED_FIXED(MemorySizedI128, 16);
VIZ_MEMORY_SIZED_FIXED(MemorySizedU128, 16);
VIZ_MEMORY_SIZED_FIXED(std::monostate, 0);
VIZ_MEMORY_SIZED_FIXED(std::atomic<unsigned char>, 8);
VIZ_MEMORY_SIZED_FIXED(std::atomic<unsigned>, 8);
VIZ_MEMORY_SIZED_FIXED(std::atomic<unsigned long>, 8);
VIZ_MEMORY_SIZED_FIXED(std::atomic<long>, 8);
VIZ_MEMORY_SIZED_FIXED(std::atomic<bool>, 8);
VIZ_MEMORY_SIZED_FIXED(sockaddr_in, 32);
VIZ_MEMORY_SIZED_FIXED(sockaddr_in6, 32);

#undef VIZ_MEMORY_SIZED_FIXED

template <>
struct TraitMemoryAsyncSized<std::string> {
    static constexpr std::size_t memory_sized_u8_count_bus_fixed(const std::string& text) {
        return 3 * kMemoryBusWordBytes +
               (text.size() + kMemoryBusWordBytes - 1) / kMemoryBusWordBytes * kMemoryBusWordBytes;
    }
};

template <class T>
constexpr std::size_t memory_sized_u8_count_bus_fixed(const T& value) {
    return TraitMemoryAsyncSized<T>::memory_sized_u8_count_bus_fixed(value);
}

}  // namespace vizuzaror_base
