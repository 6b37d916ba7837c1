#include "av_capture/running_applications.hpp"

#include <charconv>
#include <filesystem>
#include <fstream>

namespace av_capture {
namespace {

// The executable's file name; for a process of another user, whose executable link cannot be
// read, the file name of its first argument.
std::string executable_name(const std::filesystem::path& process) {
    std::error_code failed;
    const auto executable = std::filesystem::read_symlink(process / "exe", failed);
    if (!failed) {
        std::string name = executable.filename().string();
        // A replaced executable reads "<name> (deleted)".
        if (const auto mark = name.rfind(" (deleted)"); mark != std::string::npos) name.erase(mark);
        return name;
    }
    std::ifstream arguments(process / "cmdline");
    std::string first;
    std::getline(arguments, first, '\0');
    return std::filesystem::path(first).filename().string();
}

}  // namespace

std::vector<RunningApplication> runningApplications() {
    std::vector<RunningApplication> applications;
    std::error_code failed;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", failed)) {
        const std::string name = entry.path().filename().string();
        pid_t pid = 0;
        const auto [end, parsed] = std::from_chars(name.data(), name.data() + name.size(), pid);
        if (parsed != std::errc{} || end != name.data() + name.size()) continue;
        std::string bundle = executable_name(entry.path());
        if (!bundle.empty()) applications.push_back({pid, std::move(bundle)});
    }
    return applications;
}

}  // namespace av_capture
