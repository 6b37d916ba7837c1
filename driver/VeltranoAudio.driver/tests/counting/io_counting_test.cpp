// DoIOOperation allocates nothing and locks nothing: this program puts its own malloc family
// and mutex locks in front of the C library's (the driver, loaded later, binds to them) and
// counts their calls on the test's thread while cycles run. Sanitizer builds replace those
// functions themselves: there the counts are left to the default build.

#include <dlfcn.h>
#include <pthread.h>
#include <stdlib.h>

#include <atomic>

#include "hosted_driver.hpp"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VELTRANO_COUNTING 0
#else
#define VELTRANO_COUNTING 1
#endif

namespace {

thread_local bool counting = false;
thread_local int allocations = 0;
thread_local int locks = 0;

}  // namespace

#if VELTRANO_COUNTING
// Exported, so that the libraries loaded later bind to these.
#define COUNTED __attribute__((visibility("default")))
extern "C" {
// glibc's own allocator, which the counting entries below forward to.
// NOLINTBEGIN(bugprone-reserved-identifier)
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* memory, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* memory);
// NOLINTEND(bugprone-reserved-identifier)

COUNTED void* malloc(size_t size) {
    if (counting) ++allocations;
    return __libc_malloc(size);
}
COUNTED void* calloc(size_t count, size_t size) {
    if (counting) ++allocations;
    return __libc_calloc(count, size);
}
COUNTED void* realloc(void* memory, size_t size) {
    if (counting) ++allocations;
    return __libc_realloc(memory, size);
}
COUNTED void* aligned_alloc(size_t alignment, size_t size) {
    if (counting) ++allocations;
    return __libc_memalign(alignment, size);
}
COUNTED int posix_memalign(void** memory, size_t alignment, size_t size) {
    if (counting) ++allocations;
    *memory = __libc_memalign(alignment, size);
    return *memory ? 0 : 12;
}
COUNTED void free(void* memory) {
    if (counting) ++allocations;
    __libc_free(memory);
}

using LockFunction = int (*)(pthread_mutex_t*);
COUNTED int pthread_mutex_lock(pthread_mutex_t* mutex) {
    static const auto next =
        reinterpret_cast<LockFunction>(::dlsym(RTLD_NEXT, "pthread_mutex_lock"));
    if (counting) ++locks;
    return next(mutex);
}
COUNTED int pthread_mutex_trylock(pthread_mutex_t* mutex) {
    static const auto next =
        reinterpret_cast<LockFunction>(::dlsym(RTLD_NEXT, "pthread_mutex_trylock"));
    if (counting) ++locks;
    return next(mutex);
}
}  // extern "C"
#endif

using namespace veltrano_test;

namespace {

struct Counts {
    int allocations;
    int locks;
};

template <class Body>
Counts count(Body&& body) {
    allocations = 0;
    locks = 0;
    counting = true;
    body();
    counting = false;
    return {allocations, locks};
}

}  // namespace

TEST(VeltranoIoCounting, DoIOOperationAllocatesNothingAndLocksNothing) {
    if (!VELTRANO_COUNTING) GTEST_SKIP() << "the sanitizers own malloc and the locks in this build";
    Scratch scratch;
    HostedDriver hosted(scratch / "storage");
    ASSERT_TRUE(hosted);
    auto& table = hosted.table();
    // The counting reaches the driver: a new string allocates, StartIO locks.
    const Counts property =
        count([&] { CFRelease(hosted.value<CFStringRef>(kDevice, four_char_code("lnam"))); });
    EXPECT_GT(property.allocations, 0);
    EXPECT_GT(property.locks, 0);
    const Counts start = count([&] { ASSERT_EQ(table.StartIO(hosted.driver, kDevice, 1), 0); });
    EXPECT_GT(start.locks, 0);

    std::vector<float> output(1024 * 2, 0.25f), input(1024 * 2);
    AudioServerPlugInIOCycleInfo info{};
    const Counts cycles = count([&] {
        for (int cycle = 0; cycle < 1000; ++cycle) {
            info.mOutputTime.mSampleTime = cycle * 1024.0 + 60000.0;  // wraps the ring now and then
            info.mInputTime.mSampleTime = info.mOutputTime.mSampleTime - 1024.0 * (cycle % 3);
            table.DoIOOperation(hosted.driver, kDevice, kOutputStream, 1,
                                kAudioServerPlugInIOOperationWriteMix, 1024, &info, output.data(),
                                nullptr);
            table.DoIOOperation(hosted.driver, kDevice, kInputStream, 1,
                                kAudioServerPlugInIOOperationReadInput, 1024, &info, input.data(),
                                nullptr);
        }
    });
    EXPECT_EQ(cycles.allocations, 0);
    EXPECT_EQ(cycles.locks, 0);
    EXPECT_EQ(input[0], 0.25f);
    EXPECT_EQ(table.StopIO(hosted.driver, kDevice, 1), 0);
}
