// The test program's main: a probe process when the first argument names one, else the tests.
// Either leaves with _exit after flushing, since the framework's runtime threads still run.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include "sole_launch_probe.hpp"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

int main(int argc, char** argv) {
    int result = sole_launch_probe::run_probe(argc, argv);
    if (result < 0) {
        testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
    }
    std::fflush(nullptr);
#if defined(__SANITIZE_ADDRESS__)
    __lsan_do_leak_check();
#endif
    _exit(result);
}
