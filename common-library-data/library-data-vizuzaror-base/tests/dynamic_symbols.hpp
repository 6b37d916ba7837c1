#pragma once
// The names a built library or program exports, as `nm -D` reads its dynamic symbol table, for
// tests that hold a binary to the entries it may export.

#include <cstdio>
#include <memory>
#include <set>
#include <sstream>
#include <string>

namespace test_support {

// The defined dynamic symbols of the file, without the markers that sanitizer runtimes and the
// linker add ("__" names, _init, _fini, _end, _edata, _IO_stdin_used).
inline std::set<std::string> defined_dynamic_symbols(const std::string& path) {
    const std::string cmd = "nm -D --defined-only --format=posix '" + path + "'";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(cmd.c_str(), "r"), ::pclose);
    std::set<std::string> names;
    char line[1024];
    while (pipe && std::fgets(line, sizeof line, pipe.get())) {
        std::istringstream fields(line);
        std::string name;
        fields >> name;
        if (name.empty() || name.rfind("__", 0) == 0 || name == "_init" || name == "_fini" ||
            name == "_end" || name == "_edata" || name == "_IO_stdin_used")
            continue;
        names.insert(name);
    }
    return names;
}

}  // namespace test_support
