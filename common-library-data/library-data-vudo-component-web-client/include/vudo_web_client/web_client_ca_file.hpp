#pragma once
// The "--web-client-ca-file=" setting: a PEM file of CA certificates that the web clients trust
// beside the system's roots (a test's own CA, a company's proxy); "--image-download-ca-file="
// counts when it is absent. Absent both: the system's roots only.

#include <optional>
#include <string>

namespace vudo_web_client {

struct WebClientCaFile {
    static constexpr const char* kSettingKey = "web-client-ca-file";
    // The image downloader's earlier name of the same setting, read when the first is absent.
    static constexpr const char* kImageDownloadSettingKey = "image-download-ca-file";

    // The setting's path, read once per process.
    static const std::optional<std::string>& from_program_input();
};

}  // namespace vudo_web_client
