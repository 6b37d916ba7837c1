// engine-host exports exactly the entries of its C interface: no symbol of the framework or of
// the proxy stubs reaches the plug-ins it loads.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> output_lines(const std::string& command) {
    std::vector<std::string> lines;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) return lines;
    char line[4096];
    while (std::fgets(line, sizeof line, pipe.get())) lines.emplace_back(line);
    return lines;
}

// The names that a file defines in its dynamic symbol table.
std::set<std::string> defined_dynamic_names(const std::string& path) {
    std::set<std::string> names;
    for (const auto& line : output_lines("nm -D --defined-only --format=posix '" + path + "'")) {
        std::istringstream fields(line);
        std::string name;
        // A versioned library name carries its version after "@".
        if (fields >> name) names.insert(name.substr(0, name.find('@')));
    }
    return names;
}

// The names that the shared libraries the program links to define: the linker exports a
// program's own copy of such a name (an inline member of the C++ runtime in an unoptimised
// build) so that the process keeps one definition of it.
std::set<std::string> names_of_linked_libraries(const std::string& program) {
    std::set<std::string> names;
    for (const auto& line : output_lines("ldd '" + program + "'")) {
        const std::size_t arrow = line.find("=> /");
        if (arrow == std::string::npos) continue;
        std::istringstream fields(line.substr(arrow + 3));
        std::string path;
        fields >> path;
        names.merge(defined_dynamic_names(path));
    }
    return names;
}

TEST(Exports, OnlyTheCInterface) {
    const std::set<std::string> names = defined_dynamic_names(ENGINE_HOST_PROGRAM);
    const std::set<std::string> from_libraries = names_of_linked_libraries(ENGINE_HOST_PROGRAM);
    ASSERT_FALSE(from_libraries.empty());
    std::set<std::string> ours;
    for (const auto& name : names) {
        // Sanitizer runtimes and the linker add markers that are not ours.
        if (name.rfind("__", 0) == 0 || name == "_init" || name == "_fini" || name == "_end" ||
            name == "_edata" || name == "_IO_stdin_used")
            continue;
        if (from_libraries.contains(name) && name.rfind("binary_g_engine_host_", 0) != 0) continue;
        ours.insert(name);
    }
    const std::set<std::string> expected = {
        "binary_g_engine_host_10_0_print_log_with_level_integer",
        "binary_g_engine_host_10_5_initialize_with_argument",
        "binary_g_engine_host_10_6_initialize_crash_handler",
        "binary_g_engine_host_10_7_must_crash",
        "binary_g_engine_host_20_0_crash_reporter",
        "binary_g_engine_host_90_pending_wait_on"};
    EXPECT_EQ(ours, expected);
}

}  // namespace
