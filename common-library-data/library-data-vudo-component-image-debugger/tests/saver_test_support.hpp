#pragma once
// Test helpers of the throttled saver: a name's flag, waiting until a name may be saved again
// (its save and pause are over), and the snapshot files of a name.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "vizuzaror_base/async/future_crossed.hpp"
#include "vizuzaror_base/settings/const_value_directory.hpp"
#include "vizuzaror_future_running/const_run_time_native.hpp"
#include "vudo_image_debugger/cache_image_saver_limiting.hpp"

namespace saver_test {

using namespace vudo_image_debugger;

inline std::string directory() {
    return vizuzaror_base::ConstValueDirectory::get_work_root_temporary_directory_path(
        CacheImageSaverLimiting::kDirectoryName);
}

inline bool available(const std::string& name) {
    auto flag = vizuzaror_future_running::ConstRunTimeNative::block_on_future<
        std::shared_ptr<std::atomic<bool>>>(
        vizuzaror_base::box_future(CacheImageSaverLimiting::png_debug_flag_saving_available(name)));
    return flag && (*flag)->load();
}

// Waits, yielding, until the name may be saved again; false when 30 seconds pass first.
inline bool wait_available(const std::string& name) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!available(name)) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::yield();
    }
    return true;
}

// The paths of "<file name>-<n>.png" in the debug-image directory, by ascending n.
inline std::vector<std::string> files_of(const std::string& file_name) {
    std::vector<std::pair<unsigned long long, std::string>> found;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(directory(), ignored)) {
        const std::string base = entry.path().filename().string();
        const std::string prefix = file_name + "-";
        if (!base.starts_with(prefix) || !base.ends_with(".png")) continue;
        const std::string digits = base.substr(prefix.size(), base.size() - prefix.size() - 4);
        if (digits.empty() ||
            !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        found.emplace_back(std::stoull(digits), entry.path().string());
    }
    std::sort(found.begin(), found.end());
    std::vector<std::string> paths;
    for (auto& [n, path] : found) paths.push_back(std::move(path));
    return paths;
}

}  // namespace saver_test
