// hub-host: hosts a hub until it is killed. --hub-client-type=N is the hosting client type;
// --hub-start-port=P fixes the start port instead of a random one. It prints
// "hub-host listening: <port>" for the first published bind and again for every re-bind.

#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <string>

#include "vizuzaror_base/files/program_input.hpp"
#include "vizuzaror_future_running/const_run_time_native.hpp"
#include "vudo_proto_helpers/web_socket_port_bridge.hpp"
#include "vudo_web_socket/component_web_socket_both/web_socket_basic/proto_packet_data_trait.hpp"
#include "vudo_web_socket/component_web_socket_native/web_export_socket_native/server_connection.hpp"
#include "vudo_web_socket/component_web_socket_native/web_export_socket_native/web_socket_export.hpp"

namespace {

using vizuzaror_base::ProgramInput;

template <class T>
bool parse_argument(std::string_view key, T& out) {
    const auto text = ProgramInput::filter_from_input_prefix(key);
    if (!text) return false;
    const auto parsed = std::from_chars(text->data(), text->data() + text->size(), out);
    return parsed.ec == std::errc() && parsed.ptr == text->data() + text->size();
}

void print_line(const std::string& line) {
    (void)!::write(STDOUT_FILENO, line.data(), line.size());
}

}  // namespace

int main() {
    using namespace vudo_web_socket;
    std::int32_t client_type = 0;
    if (!parse_argument("hub-client-type", client_type)) {
        print_line("hub-host: --hub-client-type=N is required\n");
        return 2;
    }
    std::uint16_t start_port = 0;
    auto pointer =
        parse_argument("hub-start-port", start_port)
            ? WebSocketInfoNativeServer::start_server_at(
                  start_port, client_type,
                  server_connection_handler<ProtoPacketData>(
                      HubConnectionSettings::from_settings()))
            : WebSocketInfoNativeServer::web_socket_collector_server_dynamic_port(1, client_type);
    if (!pointer) {
        print_line("hub-host: " + pointer.error().detailed() + "\n");
        return 1;
    }
    const auto bridge = vudo_proto_helpers::WebSocketPortBridgeArc::from_dynamic_pointer(*pointer);
    // Follows the bridge's channel: the server task never ends, so this waits until the process
    // is killed.
    (void)vizuzaror_future_running::ConstRunTimeNative::block_on_future<std::uint16_t>(
        vizuzaror_base::box_future(
            [](vudo_proto_helpers::WebSocketPortBridge b)
                -> vizuzaror_base::Task<vizuzaror_base::CrateResult<std::uint16_t>> {
                std::shared_ptr<
                    vizuzaror_base::WatchSender<vudo_proto_helpers::ListeningPortAnnouncement>>
                    sender;
                {
                    auto record = co_await b.record().read();
                    sender = record->m_port_sender;
                }
                auto receiver = sender->subscribe();
                for (;;) {
                    if (const auto port = receiver.borrow_and_update())
                        print_line("hub-host listening: " + std::to_string(*port) + "\n");
                    if (!co_await receiver.changed()) co_return 0;
                }
            }(*bridge)));
    return 0;
}
