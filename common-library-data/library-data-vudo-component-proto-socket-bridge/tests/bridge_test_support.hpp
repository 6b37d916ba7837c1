#pragma once
// What the bridge's tests share: protoc over the schema files, driving a task to its end,
// reading this process's log files, and a service-manager request that carries a command.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "outside_tool.hpp"
#include "vizuzaror_base/async/park_on_future.hpp"
#include "vizuzaror_base/settings/const_value_directory.hpp"
#include "vudo_google_proto/type_facts.hpp"
#include "vudo_proto_helpers/trait_convert_field_data.hpp"
#include "vudo_proto_socket_bridge/wrapper_client_trait_system/command_wrappers.hpp"

namespace bridge_test {

// protoc's text form of the bytes as the message type, or "" when protoc refuses them.
inline std::string protoc_decode(const std::string& type, const std::string& file,
                                 std::span<const std::uint8_t> bytes) {
    return outside_tool::run(std::string("cd '") + VIRAV_PROTO_ROOT + "' && '" + VIRAV_PROTOC +
                                 "' -I. --decode=" + type + " " + file,
                             std::string(bytes.begin(), bytes.end()))
        .value_or("");
}

// protoc's bytes for a text form.
inline std::vector<std::uint8_t> protoc_encode(const std::string& type, const std::string& file,
                                               const std::string& text) {
    const std::string out =
        outside_tool::run(std::string("cd '") + VIRAV_PROTO_ROOT + "' && '" + VIRAV_PROTOC +
                              "' -I. --encode=" + type + " " + file,
                          text)
            .value_or("");
    return std::vector<std::uint8_t>(out.begin(), out.end());
}

template <class F>
auto finish(F future) {
    return vizuzaror_base::park_on_future(future);
}

// How often the text occurs in this process's log files (their names carry its process id).
inline std::size_t logged(const std::string& needle) {
    const std::string own = "." + std::to_string(::getpid()) + ".log";
    std::size_t count = 0;
    const std::string directory = vizuzaror_base::ConstValueDirectory::get_log_directory_path();
    for (const auto& entry : std::filesystem::recursive_directory_iterator(directory)) {
        if (!entry.is_regular_file() ||
            entry.path().filename().string().find(own) == std::string::npos)
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        for (std::size_t at = text.find(needle); at != std::string::npos;
             at = text.find(needle, at + 1))
            ++count;
    }
    return count;
}

// A service-manager request holding the set's first command (the debug message): a default one
// carries no command at all.
inline vudo_proto_socket_bridge::CommandWrapperReceivedRequestServiceManager
service_manager_command() {
    vudo_proto_socket_bridge::CommandToServiceManagerRequest request;
    using Choice = decltype(request.to_service_manager_either_data_request)::value_type;
    request.to_service_manager_either_data_request =
        vudo_google_proto::default_enum_vector<Choice>().front();
    return vudo_proto_helpers::from_data_field_value<
               vudo_proto_socket_bridge::CommandWrapperReceivedRequestServiceManager>(request)
        .value();
}

}  // namespace bridge_test
