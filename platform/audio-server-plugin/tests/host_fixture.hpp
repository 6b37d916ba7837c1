#pragma once
// For the host's tests: a folder of the test's own, copies of the loopback driver's bundle whose
// Info.plist a test rewrites, and the bundle opened with a storage folder there.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "audio_server_host/plugin_host.hpp"
#include "core_foundation_lite/core_foundation.h"

namespace host_test {

namespace fs = std::filesystem;

inline const std::string kBundle = VELTRANO_BUNDLE;

class AudioServerHost : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        root_ = fs::temp_directory_path() /
                ("plugin-host-" + std::to_string(::getpid()) + "-" + test->name());
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    void TearDown() override { fs::remove_all(root_); }

    std::string storage() const { return (root_ / "storage").string(); }

    // A copy of the bundle under the name, with the Info.plist text when one is given.
    std::string bundle_copy(const std::string& name, const std::string& info = {}) const {
        const fs::path copy = root_ / name;
        fs::copy(kBundle, copy, fs::copy_options::recursive);
        if (!info.empty()) std::ofstream(copy / "Contents" / "Info.plist", std::ios::trunc) << info;
        return copy.string();
    }

    std::expected<std::unique_ptr<audio_server_host::PlugInHost>, audio_server_host::HostError>
    open(const std::string& bundle = kBundle, audio_server_host::HostOptions options = {}) const {
        if (options.storage_directory.empty()) options.storage_directory = storage();
        return audio_server_host::PlugInHost::open(bundle, options);
    }

    fs::path root_;
};

}  // namespace host_test
