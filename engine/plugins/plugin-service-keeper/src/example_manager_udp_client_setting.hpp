#pragma once
// What the download exercise of launch feature 500 fetches, as one process setting:
//   --example-manager-udp-client=a=<address>;b=<address>;c=<address>;marker=<text>;cycles=<n>
// (any subset, in any order; a part is cut at its first '='): the three example files (A and C
// archives, B an installer whose name holds "%20" escapes), the marker argument of the
// downloader's launch and the number of cycles. The defaults are the delivered files and 100.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vizuzaror_base/settings/context_element.hpp"

namespace service_keeper {

struct ContextSharedExampleManagerUdpClient
    : vizuzaror_base::TraitContextElementShared<ContextSharedExampleManagerUdpClient> {
    static constexpr std::string_view kFullTypeName =
        "crate_plugin_service_keeper::example_launch_udp_client_11_processing::"
        "ContextSharedExampleManagerUdpClient";
    static constexpr std::string_view kConsoleKey = "example-manager-udp-client";

    std::string m_file_a = "https://dl.lessonpack-cdn.net/packages/classroom-sample-assets.zip";
    std::string m_file_b =
        "https://static.virav-mirror.com/installers/Virav%20Classroom%20Setup%202.6.0.exe";
    std::string m_file_c = "https://static.virav-mirror.com/packages/classroom-sample-slides.zip";
    std::string m_marker = "--example-manager-udp-client-launched=1";
    std::uint64_t m_cycles = 100;

    // An unknown part, a part without '=' or a cycle count that is no positive decimal refuses
    // the whole text.
    static std::optional<ContextSharedExampleManagerUdpClient> from_argument_value_string(
        std::string text);
    static std::vector<std::string> help_information();
    std::string to_console_argument_value() const;
    std::string debug_text(bool) const { return to_console_argument_value(); }
};

}  // namespace service_keeper
