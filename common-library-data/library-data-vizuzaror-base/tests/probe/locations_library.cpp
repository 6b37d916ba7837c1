// A plug-in whose entries report where this library's code was loaded from and set an
// environment variable from its own code.
#include <cstring>

#include "vizuzaror_base/files/platform_env.hpp"
#include "vizuzaror_base/settings/const_value_directory.hpp"

extern "C" __attribute__((visibility("default"))) int plugin_c_locations_probe_01_0_library_path(
    char* out, int size) {
    const auto path = vizuzaror_base::ConstValueDirectory::get_current_library_path();
    if (!path || static_cast<int>(path->size()) >= size) return -1;
    std::memcpy(out, path->c_str(), path->size() + 1);
    return 0;
}

// Sets an environment variable from this library's own code, before any registry hand-over.
extern "C" __attribute__((visibility("default"))) int plugin_c_locations_probe_02_0_set_env(
    const char* name, const char* value) {
    vizuzaror_base::CrossedEnv::set_env(name, value);
    return 0;
}
