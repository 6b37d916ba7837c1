#pragma once
// Runs the download core's probe against test peers: requests written by protoc --encode from
// their text form, replies read back by protoc --decode, the probe's settings (the Caddy CA, the
// allowed root) on its command line and its work root in the test's directory.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "web_test_peers.hpp"

namespace quic_fetch_run {

using web_test_peers::ScratchDirectory;

inline constexpr const char* kPackage = "command.module_native.to_udp_client.";

// protoc's binary form of the message `type` (below the package) given in text form.
inline std::string encode(const ScratchDirectory& scratch, const std::string& file,
                          const std::string& type, const std::string& text,
                          const std::string& name) {
    const std::string text_path = scratch / (name + ".txt");
    const std::string bin_path = scratch / (name + ".bin");
    web_test_peers::write_file(text_path, text);
    const std::string errors = web_test_peers::shell(
        std::string(VIRAV_PROTOC) + " -I " + QUIC_FETCH_PROTO_ROOT + " --encode=" + kPackage +
        type + " " + file + " < '" + text_path + "' > '" + bin_path + "' 2>&1");
    EXPECT_EQ(errors, "");
    return bin_path;
}

inline std::string decode(const std::string& file, const std::string& type,
                          const std::string& bin_path) {
    return web_test_peers::shell(std::string(VIRAV_PROTOC) + " -I " + QUIC_FETCH_PROTO_ROOT +
                                 " --decode=" + kPackage + type + " " + file + " < '" + bin_path +
                                 "' 2>&1");
}

inline constexpr const char* kFile11 =
    "proto_google_orrin/command/module_native/to_udp_client/"
    "to_udp_client_11_download_file_to_disk.proto";
inline constexpr const char* kFile12 =
    "proto_google_orrin/command/module_native/to_udp_client/"
    "to_udp_client_12_cancel_download_task.proto";

// A command 11 in text form.
inline std::string request_text(const std::string& url, const std::string& path,
                                const std::string& strategies, const std::string& extra = "") {
    return "target_url_path: \"" + url + "\"\ntarget_disk_path: \"" + path + "\"\n" + strategies +
           extra;
}

// The probe, started with its settings and jobs; its output in the scratch directory.
class Probe {
  public:
    Probe(const ScratchDirectory& scratch, const std::vector<std::string>& settings,
          const std::vector<std::string>& jobs)
        : output_(scratch / ("probe-" + std::to_string(++runs_) + ".out")) {
        std::vector<std::string> argv = {QUIC_FETCH_PROBE, "--console-log=0", "--log-level=info"};
        argv.insert(argv.end(), settings.begin(), settings.end());
        argv.insert(argv.end(), jobs.begin(), jobs.end());
        process_ = web_test_peers::ChildProcess(argv, output_,
                                                {"VIRAV_DATA_ROOT=" + scratch / "probe-root"});
    }
    std::optional<int> wait(std::chrono::seconds patience = std::chrono::seconds(90)) {
        auto code = process_.wait_exit(patience);
        EXPECT_EQ(output().find("Sanitizer"), std::string::npos) << output();
        return code;
    }
    std::string output() const { return web_test_peers::read_file(output_); }

  private:
    static inline int runs_ = 0;
    std::string output_;
    web_test_peers::ChildProcess process_;
};

}  // namespace quic_fetch_run
