// hub-client-probe: joins a hub as --probe-client-type=N, at --probe-port=P or through the port
// file of --probe-port-file-type=T, queues --probe-send=K packets to itself (ToClientOnce, code 2,
// context ids "probe-1" to "probe-K") and then --probe-launch=L packets to its hub (launch_packet,
// "launch-1" to "launch-L") before it connects, and prints "probe received: <context>"
// for each packet it receives, until it is killed. With --probe-failing-handler=1 a handler that
// fails on every packet is registered before the printing one; with --probe-no-handler=1 no
// handler is registered at all. With --probe-connect-twice=1 it calls `connected` a second time.
// With --probe-second-port=P2 the same identity also joins the hub at P2, with a queue of its own
// holding "second-1".

#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <optional>
#include <string>

#include "vizuzaror_base/files/program_input.hpp"
#include "vizuzaror_future_running/const_run_time_10.hpp"
#include "vizuzaror_future_running/const_run_time_native.hpp"
#include "vudo_web_socket/component_web_socket_both/web_socket_client/trait_web_socket_client_launcher.hpp"
#include "vudo_web_socket/component_web_socket_native/web_export_socket_native/client_data_stream.hpp"

namespace {

using namespace vudo_web_socket;
using vizuzaror_base::CrateResult;
using vizuzaror_base::ProgramInput;
using vizuzaror_base::Task;
namespace port_source = ::vudo_google_proto::web_socket::proto_server_info::proto_server_info::
    listening_port_info::port_info_either_data_enum;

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

struct ProbeOptions {
    int m_send = 0;
    int m_launch = 0;
    bool m_failing_handler = false;
    bool m_no_handler = false;
    bool m_connect_twice = false;
};

Task<CrateResult<void>> start_probe(std::int32_t client_type, ProtoRemoteInfo remote,
                                    ProbeOptions options, std::optional<ProtoRemoteInfo> second) {
    const int send = options.m_send;
    const int launch = options.m_launch;
    const bool failing_handler = options.m_failing_handler;
    auto launcher =
        co_await TraitWebSocketClientLauncher::get_web_socket_client_launcher(client_type, remote);
    auto center = co_await ClientWebSocketLauncher<ProtoPacketData>::once_ref_cell_closure_center();
    if (!options.m_no_handler) {
        auto handlers = co_await center->write();
        if (failing_handler) {
            handlers->push_back(std::make_shared<const PacketHandler<ProtoPacketData>>(
                [](DataStreamPacketClientSideOf<ProtoPacketData> packet) {
                    return vizuzaror_base::box_future(
                        [](std::string context) -> Task<CrateResult<void>> {
                            co_return std::unexpected(VIZ_ERR("probe handler fails on " + context));
                        }(packet.m_meta.m_context_id));
                }));
        }
        handlers->push_back(std::make_shared<const PacketHandler<ProtoPacketData>>(
            [](DataStreamPacketClientSideOf<ProtoPacketData> packet) {
                print_line("probe received: " + packet.m_meta.m_context_id + "\n");
                return vizuzaror_base::box_future(
                    []() -> Task<CrateResult<void>> { co_return CrateResult<void>{}; }());
            }));
    }
    const auto envelope = std::make_shared<const CommandDataToTarget>();
    for (int i = 1; i <= send; ++i) {
        auto queued = launcher.client_send_generic_packet_into_queue_with_target_id(
            "probe-" + std::to_string(i),
            DataStreamPacketContentToClientOnce{launcher.m_client_info, envelope}, 2);
        if (!queued) co_return queued;
    }
    for (int i = 1; i <= launch; ++i) {
        auto queued = launcher.launch_packet("launch-" + std::to_string(i), envelope);
        if (!queued) co_return queued;
    }
    print_line("probe client id: " + launcher.m_client_info.client_id + "\n");
    auto started = co_await launcher.connected();
    if (started && options.m_connect_twice) started = co_await launcher.connected();
    if (!started || !second) co_return started;
    auto other =
        co_await TraitWebSocketClientLauncher::get_web_socket_client_launcher(client_type, *second);
    auto queued = other.client_send_generic_packet_into_queue_with_target_id(
        "second-1", DataStreamPacketContentToClientOnce{other.m_client_info, envelope}, 2);
    if (!queued) co_return queued;
    co_return co_await other.connected();
}

}  // namespace

int main() {
    std::int32_t client_type = 0;
    int send = 0;
    int launch = 0;
    int failing_handler = 0;
    int no_handler = 0;
    int connect_twice = 0;
    std::uint32_t second_port = 0;
    std::optional<ProtoRemoteInfo> second;
    std::uint32_t port = 0;
    std::int32_t file_type = 0;
    ProtoRemoteInfo remote;
    if (parse_argument("probe-port", port)) {
        remote.port_listening_data_info.port_info_either_data_enum =
            port_source::StaticListeningPort{port};
    } else if (parse_argument("probe-port-file-type", file_type)) {
        port_source::ListeningPortFilePath file;
        file.value.business_web_client_service_type = file_type;
        remote.port_listening_data_info.port_info_either_data_enum = file;
    }
    if (!parse_argument("probe-client-type", client_type) ||
        !remote.port_listening_data_info.port_info_either_data_enum) {
        print_line(
            "hub-client-probe: --probe-client-type=N and --probe-port=P or "
            "--probe-port-file-type=T are required\n");
        return 2;
    }
    (void)parse_argument("probe-send", send);
    (void)parse_argument("probe-launch", launch);
    (void)parse_argument("probe-failing-handler", failing_handler);
    (void)parse_argument("probe-no-handler", no_handler);
    (void)parse_argument("probe-connect-twice", connect_twice);
    if (parse_argument("probe-second-port", second_port)) {
        second.emplace();
        second->port_listening_data_info.port_info_either_data_enum =
            port_source::StaticListeningPort{second_port};
    }
    const auto started = vizuzaror_future_running::ConstRunTimeNative::block_on_future<void>(
        vizuzaror_base::box_future(start_probe(
            client_type, remote,
            ProbeOptions{send, launch, failing_handler != 0, no_handler != 0, connect_twice != 0},
            second)));
    if (!started) {
        print_line("hub-client-probe: " + started.error().detailed() + "\n");
        return 1;
    }
    // The client's loop never ends, so this waits until the process is killed.
    (void)vizuzaror_future_running::ConstRunTime10::only_wait_on_10();
    return 0;
}
