#include "vudo_shared_memory/frame_copy.hpp"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace vudo_shared_memory {

#if defined(__x86_64__)
namespace {

// Whole 64-byte lines from `at` on, with unaligned loads and aligned streaming stores; the
// number of bytes done.
__attribute__((target("avx2"))) std::size_t stream_lines_avx2(std::uint8_t* to,
                                                              const std::uint8_t* from,
                                                              std::size_t at, std::size_t size) {
    for (; at + 64 <= size; at += 64) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + at));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + at + 32));
        _mm256_stream_si256(reinterpret_cast<__m256i*>(to + at), a);
        _mm256_stream_si256(reinterpret_cast<__m256i*>(to + at + 32), b);
    }
    return at;
}

std::size_t stream_lines_sse2(std::uint8_t* to, const std::uint8_t* from, std::size_t at,
                              std::size_t size) {
    for (; at + 64 <= size; at += 64) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + at));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + at + 16));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + at + 32));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + at + 48));
        _mm_stream_si128(reinterpret_cast<__m128i*>(to + at), a);
        _mm_stream_si128(reinterpret_cast<__m128i*>(to + at + 16), b);
        _mm_stream_si128(reinterpret_cast<__m128i*>(to + at + 32), c);
        _mm_stream_si128(reinterpret_cast<__m128i*>(to + at + 48), d);
    }
    return at;
}

// Read once at load; the processor model is filled in first, as a static initialiser may run
// before the run-time library's own.
const bool kHasAvx2 = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}();

}  // namespace
#endif

void FrameCopy::copy_streaming(std::uint8_t* to, const std::uint8_t* from, std::size_t size) {
#if defined(__x86_64__)
    // Up to the destination's first 64-byte boundary with memcpy, then whole lines streamed,
    // then the tail.
    const std::size_t head = std::min(size, (64 - reinterpret_cast<std::uintptr_t>(to) % 64) % 64);
    std::memcpy(to, from, head);
    const std::size_t at = kHasAvx2 ? stream_lines_avx2(to, from, head, size)
                                    : stream_lines_sse2(to, from, head, size);
    std::memcpy(to + at, from + at, size - at);
    // Streaming stores are weakly ordered: they must be visible before the slot is published.
    _mm_sfence();
#else
    std::memcpy(to, from, size);
#endif
}

void FrameCopy::copy_frame_bytes(std::uint8_t* to, const std::uint8_t* from, std::size_t size) {
    if (size >= kStreamingCopyThreshold)
        copy_streaming(to, from, size);
    else if (size > 0)
        std::memcpy(to, from, size);
}

}  // namespace vudo_shared_memory
