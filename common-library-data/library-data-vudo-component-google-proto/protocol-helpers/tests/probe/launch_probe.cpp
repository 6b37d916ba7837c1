// A process that reads its launch parameters and settings from its own command line and does
// what VUDO_PROBE_MODE asks, reporting on standard output after "probe-" tags:
//   source, effective  the source or effective launch parameter set as compact JSON;
//   answer             its launch answer in both console forms, among unrelated output;
//   port-write         announces VUDO_PROBE_PORT as the bound port of its hub of client type
//                      VUDO_PROBE_CLIENT_TYPE, which writes the port file;
//   port-read          the port of the hub of VUDO_PROBE_CLIENT_TYPE in its "service-process-id".
//   listen-file        the address a port-file server description of that client type resolves to.
//   hub-bind           a hub's bind loop on 127.0.0.1 from VUDO_PROBE_PORT: each busy port
//                      moves the dynamic port on; the bound port is announced and written.
//   port-rewrite       writes its hub's port file VUDO_PROBE_REWRITES times, alternating between
//                      VUDO_PROBE_PORT and the next port, after printing the file's path.
//   pepper             the Pepper parameter set asked with VUDO_PROBE_PEPPER (when given), then
//                      with VUDO_PROBE_PEPPER_LATER, then through its default.
//   live               the live plug-in facts: log level integer, RGBA flag and the Tencent
//                      adapter's storage directory as handed to a path callback.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "vizuzaror_base/async/park_on_future.hpp"
#include "vizuzaror_base/files/platform_env.hpp"
#include "vizuzaror_base/logging/base_log_builder.hpp"
#include "vudo_proto_helpers/pepper_parameter_request.hpp"
#include "vudo_proto_helpers/plugin_live_closure_proto_export.hpp"
#include "vudo_proto_helpers/server_port_listener.hpp"
#include "vudo_proto_helpers/service_parameter_request.hpp"
#include "vudo_proto_helpers/service_parameter_response.hpp"
#include "vudo_proto_helpers/web_socket_port_bridge.hpp"

namespace {

using namespace vudo_proto_helpers;

void say(const std::string& text) { vizuzaror_base::BaseLogBuilder::log_message_to_console(text); }

// An error chain on one line.
std::string one_line(const vizuzaror_base::CrateError& error) {
    std::string text = error.compact();
    for (char& c : text) {
        if (c == '\n') c = ' ';
    }
    return text;
}

std::string env_or(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    return value ? value : fallback;
}

// Binds and listens on the address; the errno of the failure, or 0.
int bind_listen(const SocketAddressV4& address, int& socket_fd) {
    socket_fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (socket_fd < 0) return errno;
    sockaddr_in in{};
    in.sin_family = AF_INET;
    in.sin_port = htons(address.m_port);
    ::inet_pton(AF_INET, address.m_address.c_str(), &in.sin_addr);
    if (::bind(socket_fd, reinterpret_cast<const sockaddr*>(&in), sizeof in) == 0 &&
        ::listen(socket_fd, 1) == 0)
        return 0;
    const int code = errno;
    ::close(socket_fd);
    return code;
}

// The bind loop of a hub over its bridge: the bound port and the number of attempts.
std::string hub_bind(std::int32_t client_type, std::uint16_t start) {
    const auto bridge = WebSocketPortBridge::from_port(start);
    ProtoServerInfo info;
    info.set_server_type(::vudo_google_proto::web_socket::proto_server_info::proto_server_info::
                             ProtoServerType::ServerTypeDefaultAddress);
    namespace alt = ::vudo_google_proto::web_socket::proto_server_info::proto_server_info::
        listening_port_info::port_info_either_data_enum;
    info.port_server_listening_info.port_info_either_data_enum =
        alt::DynamicListeningPort{WebSocketPortBridgeArc::into_dynamic_pointer(bridge)};
    for (int attempt = 1; attempt <= 255; ++attempt) {
        auto address =
            vizuzaror_base::park_on_future(TraitServerPortListener::get_listening_port(info));
        if (!address) return "error " + one_line(address.error());
        int socket_fd = -1;
        const int code = bind_listen(*address, socket_fd);
        if (code == 0) {
            auto saved = vizuzaror_base::park_on_future(
                bridge.set_save_service_listening_port(client_type, address->m_port));
            if (!saved) return "error " + one_line(saved.error());
            const std::uint16_t announced =
                vizuzaror_base::park_on_future(bridge.get_service_listening_port());
            ::close(socket_fd);
            return address->m_address + ":" + std::to_string(address->m_port) + " attempts " +
                   std::to_string(attempt) + " announced " + std::to_string(announced);
        }
        if (code != EADDRINUSE) return "error errno " + std::to_string(code);
        vizuzaror_base::park_on_future(
            vizuzaror_base::park_on_future(bridge.record().read())->m_dynamic_port.port_level_up());
    }
    return "error every port busy";
}

// A path callback that keeps the path it is handed in the context string.
std::int32_t keep_path(void* context, const std::uint8_t* path, std::size_t length) {
    static_cast<std::string*>(context)->assign(reinterpret_cast<const char*>(path), length);
    return 7;
}

}  // namespace

int main() {
    const std::string mode = env_or("VUDO_PROBE_MODE", "");
    const std::int32_t client_type = std::stoi(env_or("VUDO_PROBE_CLIENT_TYPE", "0"));
    const auto port = static_cast<std::uint16_t>(std::stoul(env_or("VUDO_PROBE_PORT", "0")));
    if (mode == "source") {
        const auto source = ServiceParameterRequestMethod::once_cell_service_input_parameter_src();
        say("probe-source: " + (source ? source->to_json_text() : std::string("absent")));
    } else if (mode == "effective") {
        say("probe-effective: " +
            ServiceParameterRequestMethod::once_cell_service_input_parameter_default()
                ->to_json_text());
    } else if (mode == "answer") {
        const auto answer = ServiceParameterResponseMethod::from_hub_listening(client_type, port);
        say("unrelated output before [launch-parameter");
        ServiceParameterResponseMethod::print_proto_launched(answer);
        say("more output [/launch-parameter] in between");
        ServiceParameterResponseMethod::print_json_launched(answer);
        say("probe-done");
    } else if (mode == "port-write") {
        const auto bridge = WebSocketPortBridge::from_port(port);
        auto saved = vizuzaror_base::park_on_future(
            bridge.set_save_service_listening_port(client_type, port));
        say(saved ? "probe-port-written" : "probe-port-error: " + one_line(saved.error()));
        say("probe-port-path: " + WebSocketPortBridge::file_port_path(
                                      {client_type, vizuzaror_base::CrossedProcess::process_id()}));
        say("probe-port-announced: " +
            std::to_string(vizuzaror_base::park_on_future(bridge.get_service_listening_port())));
    } else if (mode == "port-read") {
        auto read = WebSocketPortBridge::read_port_from_file(client_type);
        say(read ? "probe-port-read: " + std::to_string(*read)
                 : "probe-port-error: " + one_line(read.error()));
    } else if (mode == "listen-file") {
        ProtoServerInfo info;
        info.set_server_type(::vudo_google_proto::web_socket::proto_server_info::proto_server_info::
                                 ProtoServerType::ServerTypeDefaultAddress);
        namespace alt = ::vudo_google_proto::web_socket::proto_server_info::proto_server_info::
            listening_port_info::port_info_either_data_enum;
        alt::ListeningPortFilePath file;
        file.value.business_web_client_service_type = client_type;
        info.port_server_listening_info.port_info_either_data_enum = file;
        auto address =
            vizuzaror_base::park_on_future(TraitServerPortListener::get_listening_port(info));
        say(address ? "probe-listen: " + address->m_address + ":" + std::to_string(address->m_port)
                    : "probe-listen-error: " + one_line(address.error()));
    } else if (mode == "hub-bind") {
        say("probe-hub-bound: " + hub_bind(client_type, port));
        say("probe-port-path: " + WebSocketPortBridge::file_port_path(
                                      {client_type, vizuzaror_base::CrossedProcess::process_id()}));
    } else if (mode == "port-rewrite") {
        const auto bridge = WebSocketPortBridge::from_port(port);
        auto saved = vizuzaror_base::park_on_future(
            bridge.set_save_service_listening_port(client_type, port));
        say(saved ? "probe-port-path: " +
                        WebSocketPortBridge::file_port_path(
                            {client_type, vizuzaror_base::CrossedProcess::process_id()})
                  : "probe-port-error: " + one_line(saved.error()));
        const int rewrites = std::stoi(env_or("VUDO_PROBE_REWRITES", "0"));
        for (int i = 0; saved && i < rewrites; ++i) {
            saved = WebSocketPortBridge::save_port_to_file(
                client_type, static_cast<std::uint16_t>(port + (i % 2 == 0 ? 1 : 0)));
        }
        say(saved ? "probe-rewrites-done" : "probe-port-error: " + one_line(saved.error()));
    } else if (mode == "pepper") {
        auto text = [](const std::shared_ptr<const PepperParameterRequest>& request) {
            return request ? request->to_json_text() : std::string("absent");
        };
        if (const char* first = std::getenv("VUDO_PROBE_PEPPER"))
            say("probe-pepper-first: " +
                text(PepperParameterRequestMethod::once_cell_pepper_input_parameter(first)));
        say("probe-pepper-later: " +
            text(PepperParameterRequestMethod::once_cell_pepper_input_parameter(
                env_or("VUDO_PROBE_PEPPER_LATER", ""))));
        say("probe-pepper-default: " +
            text(PepperParameterRequestMethod::once_cell_pepper_input_parameter_default()));
    } else if (mode == "live") {
        using Live = PluginLiveClosureProtoExport;
        std::size_t written = 99;
        const std::size_t level = Live::set_log_level_enumerate_integer_pointer(&written);
        say("probe-live-level: " + std::to_string(level) + " " + std::to_string(written));
        say(std::string("probe-live-rgba: ") +
            (Live::get_video_buffer_format_is_rgba() ? "true" : "false"));
        std::string path;
        const std::int32_t result = Live::get_storage_directory_path(
            Live::from_live_index_enum(LiveIndexEnum::Tencent), &path, keep_path);
        say("probe-live-storage: " + std::to_string(result) + " " + path);
        say("probe-live-log: " + Live::log_live_path(Live::from_plugin_prefix_name("kit")));
    }
    return 0;
}
