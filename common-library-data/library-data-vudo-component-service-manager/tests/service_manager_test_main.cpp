// The test program's main. Started by the table with a "--process-category=" argument it is a
// child: it writes its arguments, one per line, to "<pid>.args" in the directory of its
// "--child-directory=" argument, then exits with the code of its "--child-exit=" argument, or
// ends by SIGKILL with "--child-signal=1", or waits to be ended. Otherwise it runs the tests; both
// leave with _exit after flushing, since the framework's runtime threads still run.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

int run_child(int argc, char** argv) {
    std::string directory = ".";
    int exit_code = -1;
    bool by_signal = false;
    for (int i = 0; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument.starts_with("--child-directory=")) directory = argument.substr(18);
        if (argument.starts_with("--child-exit=")) exit_code = std::atoi(argv[i] + 13);
        if (argument == "--child-signal=1") by_signal = true;
    }
    {
        std::ofstream record(directory + "/" + std::to_string(::getpid()) + ".args");
        for (int i = 0; i < argc; ++i) record << argv[i] << '\n';
    }
    if (by_signal) ::raise(SIGKILL);
    if (exit_code >= 0) return exit_code;
    for (;;) ::pause();
}

}  // namespace

int main(int argc, char** argv) {
    int result = -1;
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]).starts_with("--process-category=")) {
            std::fflush(nullptr);
            ::_exit(run_child(argc, argv));
        }
    testing::InitGoogleTest(&argc, argv);
    result = RUN_ALL_TESTS();
    std::fflush(nullptr);
#if defined(__SANITIZE_ADDRESS__)
    __lsan_do_leak_check();
#endif
    _exit(result);
}
