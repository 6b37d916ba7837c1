#pragma once
// Which copy of a test program runs. The plug-in's test programs are staged beside different
// libraries, and some of them again as copies (hard links of one file) that the first copy runs
// for the tests that need those libraries. A copy knows itself by the path it was started from,
// so it needs no setting from its caller and runs its own tests when it is started by itself.

#include <filesystem>
#include <system_error>

namespace trtc_adapter_test {

// True when this program was started from the file at `path`.
inline bool started_as(const std::filesystem::path& path) {
    std::error_code failed;
    return std::filesystem::read_symlink("/proc/self/exe", failed) ==
           std::filesystem::weakly_canonical(path, failed);
}

}  // namespace trtc_adapter_test
