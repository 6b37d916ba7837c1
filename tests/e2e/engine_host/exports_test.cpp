// engine-host exports exactly the entries of its C interface: no symbol of the framework or of
// the proxy stubs reaches the plug-ins it loads.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>
#include <sstream>
#include <string>

namespace {

TEST(Exports, OnlyTheCInterface) {
    const std::string command =
        std::string("nm -D --defined-only --format=posix '") + ENGINE_HOST_PROGRAM + "'";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    ASSERT_TRUE(pipe);
    std::set<std::string> names;
    char line[4096];
    while (std::fgets(line, sizeof line, pipe.get())) {
        std::istringstream fields(line);
        std::string name;
        fields >> name;
        // Sanitizer runtimes and the linker add markers that are not ours.
        if (name.rfind("__", 0) == 0 || name == "_init" || name == "_fini" || name == "_end" ||
            name == "_edata" || name == "_IO_stdin_used")
            continue;
        names.insert(name);
    }
    const std::set<std::string> expected = {
        "binary_g_engine_host_10_0_print_log_with_level_integer",
        "binary_g_engine_host_10_5_initialize_with_argument",
        "binary_g_engine_host_10_6_initialize_crash_handler",
        "binary_g_engine_host_10_7_must_crash",
        "binary_g_engine_host_20_0_crash_reporter",
        "binary_g_engine_host_90_pending_wait_on"};
    EXPECT_EQ(names, expected);
}

}  // namespace
