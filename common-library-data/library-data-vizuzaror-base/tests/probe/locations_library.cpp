// A plug-in whose one entry reports where this library's code was loaded from.
#include <cstring>

#include "vizuzaror_base/const_value_directory.hpp"

extern "C" __attribute__((visibility("default"))) int plugin_c_locations_probe_01_0_library_path(char* out,
                                                                                                   int size) {
    const auto path = vizuzaror_base::ConstValueDirectory::get_current_library_path();
    if (!path || static_cast<int>(path->size()) >= size) return -1;
    std::memcpy(out, path->c_str(), path->size() + 1);
    return 0;
}
