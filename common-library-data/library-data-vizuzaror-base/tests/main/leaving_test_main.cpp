// The main of test programs whose libraries leave threads running when the tests end (an SDK
// stand-in's event threads, a plug-in's runtime and its hub tasks): after the tests the process
// leaves with _exit, as engine-host does, so that no static is destroyed under a thread that
// still uses it. Under AddressSanitizer the leak check runs first.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    std::fflush(nullptr);
#if defined(__SANITIZE_ADDRESS__)
    __lsan_do_leak_check();
#endif
    _exit(result);
}
