#pragma once
// The "--web-client-ca-file=" setting: a PEM file of CA certificates that the web clients trust
// beside the system's roots (a test's own CA, a company's proxy). Absent: the system's roots only.

#include <optional>
#include <string>

namespace vudo_web_client {

struct WebClientCaFile {
    static constexpr const char* kSettingKey = "web-client-ca-file";

    // The setting's path, read once per process.
    static const std::optional<std::string>& from_program_input();
};

}  // namespace vudo_web_client
