// A process that reads its launch parameters and settings from its own command line and does
// what VUDO_PROBE_MODE asks, reporting on standard output after "probe-" tags:
//   source, effective  the source or effective launch parameter set as compact JSON;
//   answer             its launch answer in both console forms, among unrelated output;
//   port-write         announces VUDO_PROBE_PORT as the bound port of its hub of client type
//                      VUDO_PROBE_CLIENT_TYPE, which writes the port file;
//   port-read          the port of the hub of VUDO_PROBE_CLIENT_TYPE in its "service-process-id".
//   listen-file        the address a port-file server description of that client type resolves to.
#include <cstdlib>
#include <string>

#include "vizuzaror_base/async/park_on_future.hpp"
#include "vizuzaror_base/base_log_builder.hpp"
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
    }
    return 0;
}
