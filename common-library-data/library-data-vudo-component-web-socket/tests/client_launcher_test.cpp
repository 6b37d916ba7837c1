// The client side in one process: hub addresses to URLs, launchers shared per (identity, address)
// pair, the packets they queue and their bound, and the once-only start of a pair's loop.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "radeviva_base/web_socket_config.hpp"
#include "vizuzaror_base/async/park_on_future.hpp"
#include "vizuzaror_base/errors/source_path.hpp"
#include "vizuzaror_base/files/platform_env.hpp"
#include "vudo_proto_helpers/web_socket_port_bridge.hpp"
#include "vudo_web_socket/component_logic_web_socket_native/trait_web_socket_sender_receiver.hpp"
#include "vudo_web_socket/component_web_socket_native/web_export_socket_native/client_data_stream.hpp"

namespace {

using namespace vudo_web_socket;
using vizuzaror_base::park_on_future;
using Launcher = ClientWebSocketLauncher<ProtoPacketData>;
namespace port_source = ::vudo_google_proto::web_socket::proto_server_info::proto_server_info::
    listening_port_info::port_info_either_data_enum;

// The default remote type 1 resolves to the loopback host, so most tests need to give only a port.
ProtoRemoteInfo fixed_port(std::uint32_t port, std::int32_t remote_type = 1) {
    ProtoRemoteInfo remote;
    remote.remote_type = remote_type;
    remote.port_listening_data_info.port_info_either_data_enum =
        port_source::StaticListeningPort{port};
    return remote;
}

// Type and id together are the client half of the pair that launchers and loops are keyed by;
// changing either one makes another client.
ProtoClientInfo launcher_client(std::int32_t type, std::string id) {
    ProtoClientInfo info;
    info.client_type = type;
    info.client_id = std::move(id);
    return info;
}

// Resolves an address record to a bare URL, without the identity path that a client stream adds.
// Remote types 2 and 3 need a configured host and fail with the type in the text, while 0, 1, 4
// and -1 all fall to loopback.
TEST(TraitWebSocketRemoteAddress, BareAddressesAndTheirFailures) {
    ProtoRemoteInfo none;
    none.port_listening_data_info.port_info_either_data_enum.reset();
    ProtoRemoteInfo missing_file;
    port_source::ListeningPortFilePath file;
    file.value.business_web_client_service_type = 77;
    missing_file.port_listening_data_info.port_info_either_data_enum = file;
    struct Case {
        ProtoRemoteInfo remote;
        std::string url_or_error;
        bool ok;
    };
    // The port field is 32 bits wide but just its low 16 bits count: 65536 + 20104 = 85640 comes
    // out as port 20104 again instead of being refused.
    const Case cases[] = {
        {fixed_port(20104), "ws://127.0.0.1:20104", true},
        {fixed_port(65536 + 20104), "ws://127.0.0.1:20104", true},
        {fixed_port(20104, 0), "ws://127.0.0.1:20104", true},
        {fixed_port(20104, 4), "ws://127.0.0.1:20104", true},
        {fixed_port(20104, -1), "ws://127.0.0.1:20104", true},
        {fixed_port(20104, 2), "remote host not configured for remote type 2", false},
        {fixed_port(20104, 3), "remote host not configured for remote type 3", false},
        {none, "value_unwrap_position is empty", false},
        {missing_file, "", false},
    };
    for (const auto& c : cases) {
        const auto url =
            park_on_future(TraitWebSocketRemoteAddress<ProtoRemoteInfo>::wss_url(c.remote));
        // Must be an ASSERT: the branches below read either the value or the error, and reading
        // the side that isn't held is undefined.
        ASSERT_EQ(url.has_value(), c.ok) << c.url_or_error;
        if (c.ok)
            EXPECT_EQ(*url, c.url_or_error);
        else
            EXPECT_NE(url.error().detailed().find(c.url_or_error), std::string::npos)
                << url.error().detailed();
    }
}

// The two hosts have different shapes: the first must carry a port, the second is a bare name.
// Writing the parsed record back gives the same text, so it can be handed on as a console
// argument.
TEST(ContextSharedWebSocketRemoteHosts, ParsesBothHostsOrRefusesTheText) {
    const auto both = ContextSharedWebSocketRemoteHosts::from_argument_value_string(
        "through=relay.test:443,verez=v.test");
    ASSERT_TRUE(both);
    EXPECT_EQ(both->m_through_host, "relay.test");
    EXPECT_EQ(both->m_through_port, 443);
    EXPECT_EQ(both->m_verez_host, "v.test");
    EXPECT_EQ(both->to_console_argument_value(), "through=relay.test:443,verez=v.test");
    const auto none = ContextSharedWebSocketRemoteHosts::from_argument_value_string("");
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->m_through_host.empty() && none->m_verez_host.empty());
    // One fault per text: no port, a port that isn't a number, an empty host, an unknown key, and
    // a key without its value. Any one of them refuses the whole text.
    for (const char* bad :
         {"through=relay.test", "through=relay.test:x", "through=:1", "other=x", "verez"})
        EXPECT_FALSE(ContextSharedWebSocketRemoteHosts::from_argument_value_string(bad)) << bad;
}

// The URL built from the identity and address is fed straight into ClientRequest, so the writer
// and the parser are checked against each other. The parsed target keeps its leading slash.
TEST(ClientDataStream, FullUrlCarriesTheIdentityText) {
    const ClientDataStream<ProtoPacketData> stream{
        launcher_client(0, "abc"), fixed_port(20104),
        ClientQueue<ProtoPacketData>::make(HubQueueLimits{})};
    const auto url = park_on_future(ClientDataStream<ProtoPacketData>::get_wss_url(stream));
    ASSERT_TRUE(url) << url.error().detailed();
    EXPECT_EQ(*url, "ws://127.0.0.1:20104/08001203616263");
    const auto request = ClientRequest::from_url(*url);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->m_host, "127.0.0.1");
    EXPECT_EQ(request->m_port, 20104);
    EXPECT_EQ(request->m_target, "/08001203616263");
    // The name reported for this type is a fixed text that differs from the C++ class name, so
    // renaming the class must not change it.
    EXPECT_EQ(vizuzaror_base::TraitSourcePath<ClientRequest>::struct_name(), "Request<()>");
}

// A refused URL gives exactly one entry, at the fixed position, with the reason.
TEST(ClientRequest, RefusedUrlsGiveOneEntryAtTheFixedPosition) {
    // The port has to be written out, since a ws URL without one is refused and not given the
    // scheme's default. 99999 is refused because it is above 65535, unlike the numeric port field
    // of an address record, which wraps. The last reason stops at its open bracket, so the detail
    // behind it is left unchecked.
    const std::pair<const char*, const char*> cases[] = {
        {"http://127.0.0.1:20104/x", "UnsupportedUrlScheme"},
        {"ws://127.0.0.1/x", "InvalidPort(\"\")"},
        {"ws://127.0.0.1:99999/x", "InvalidPort(\"99999\")"},
        {"ws://:20104/x", "EmptyHostName"},
        {"not a url", "UnableToParse("},
    };
    for (const auto& [url, reason] : cases) {
        SCOPED_TRACE(url);
        const auto request = ClientRequest::from_url(url);
        // The error is read from here on, so a URL that was accepted by mistake has to stop the
        // test first.
        ASSERT_FALSE(request);
        ASSERT_EQ(request.error().size(), 1u);
        const std::string text = request.error().detailed();
        EXPECT_NE(
            text.find(
                "component_web_socket_both/web_socket_client_core/client_data_stream:82, Url("),
            std::string::npos)
            << text;
        EXPECT_NE(text.find(reason), std::string::npos) << text;
    }
}

// Contexts waiting in the launcher's queue, in order.
std::vector<std::string> drain_launcher(const Launcher& launcher) {
    // The receiver's guard is held until the function returns, so nothing else can take packets
    // from the queue during the drain. try_recv doesn't wait: the loop ends as soon as the queue
    // is empty.
    auto receiver = launcher.m_queue.receiver().try_write();
    std::vector<std::string> contexts;
    while (auto item = receiver.value()->try_recv()) {
        // Receiving an item is not enough, the queue must also be told that it was taken. The
        // bound test relies on this when it launches one more packet after a drain.
        launcher.m_queue.taken(*item);
        contexts.push_back(item->m_packet.context_id);
    }
    return contexts;
}

// The first two lookups use an equal pair and the third differs only in its port, 0 instead of 1.
// Draining the first launcher also yields the packet sent through the second, which shows that
// both hold the same queue and that launch order is kept.
TEST(ClientWebSocketLauncher, OnePairOneQueueAnotherAddressAnotherQueue) {
    const auto envelope = std::make_shared<const CommandDataToTarget>();
    const auto first = park_on_future(
        Launcher::once_ref_cell_web_client_socket(launcher_client(0, "pair"), fixed_port(1)));
    const auto again = park_on_future(
        Launcher::once_ref_cell_web_client_socket(launcher_client(0, "pair"), fixed_port(1)));
    const auto other = park_on_future(
        Launcher::once_ref_cell_web_client_socket(launcher_client(0, "pair"), fixed_port(0)));
    ASSERT_TRUE(first.launch_packet("one", envelope));
    ASSERT_TRUE(again.launch_packet("two", envelope));
    ASSERT_TRUE(other.launch_packet("elsewhere", envelope));
    EXPECT_EQ(drain_launcher(first), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(drain_launcher(other), (std::vector<std::string>{"elsewhere"}));
}

TEST(ClientWebSocketLauncher, LaunchPacketIsACompactQueryToItsOwnHub) {
    // Built directly and not through the shared lookup, so its queue belongs to this test alone
    // and holds just the packet launched below.
    const Launcher launcher(launcher_client(12, "q"), fixed_port(20104),
                            ClientQueue<ProtoPacketData>::make(HubQueueLimits{}));
    ASSERT_TRUE(launcher.launch_packet("ask", std::make_shared<const CommandDataToTarget>()));
    auto receiver = launcher.m_queue.receiver().try_write();
    auto item = receiver.value()->try_recv();
    ASSERT_TRUE(item);
    EXPECT_EQ(TraitDataStreamPacket<ProtoPacketData>::code_type_enum(item->m_packet), 4);
    auto split = TraitDataStreamPacket<ProtoPacketData>::into_meta_content(item->m_packet);
    ASSERT_TRUE(split) << split.error().detailed();
    EXPECT_EQ(split->second.index(), 0u);
    // The packet names both ends by itself: its meta part gives back the client and the address
    // that the launcher was made with.
    EXPECT_EQ(split->first.m_self_device_info, launcher_client(12, "q"));
    EXPECT_EQ(split->first.m_remote_server, fixed_port(20104));
}

TEST(ClientWebSocketLauncher, PastItsBoundAPacketIsRefused) {
    // The first limit is the packet count, here 2, and the refusal text repeats it.
    const Launcher launcher(launcher_client(12, "bound"), fixed_port(1),
                            ClientQueue<ProtoPacketData>::make(HubQueueLimits{2, 1 << 20, {}}));
    const auto envelope = std::make_shared<const CommandDataToTarget>();
    ASSERT_TRUE(launcher.launch_packet("1", envelope));
    ASSERT_TRUE(launcher.launch_packet("2", envelope));
    const auto refused = launcher.launch_packet("3", envelope);
    ASSERT_FALSE(refused);
    const std::string text = refused.error().detailed();
    EXPECT_NE(text.find("launch_packet error: "), std::string::npos) << text;
    EXPECT_NE(text.find("queue full, limits: 2 packets"), std::string::npos) << text;
    // The refused packet leaves no trace: the two accepted before it are still there in order.
    // This drain also makes the room that packet 4 needs.
    EXPECT_EQ(drain_launcher(launcher), (std::vector<std::string>{"1", "2"}));
    EXPECT_TRUE(launcher.launch_packet("4", envelope));
}

// The start function runs on a pair's first call only, and later calls get the stored outcome.
// Passing the opposite function the second time tells the two apart, since a rerun would change
// both the result and the counter.
TEST(DistributedClient, APairsLoopStartsOnceAndItsOutcomeIsKept) {
    DistributedClient<ProtoPacketData> distributed;
    int starts = 0;
    const auto ok = [&] {
        ++starts;
        return vizuzaror_base::CrateResult<void>{};
    };
    const auto failing = [&]() -> vizuzaror_base::CrateResult<void> {
        ++starts;
        return std::unexpected(VIZ_ERR("no runtime"));
    };
    using Pair = DistributedClient<ProtoPacketData>::Pair;
    EXPECT_TRUE(park_on_future(
        distributed.client_connected(Pair(launcher_client(0, "a"), fixed_port(1)), ok)));
    // Still succeeds although this function would fail, because the pair has already started; the
    // counter stays at 1.
    EXPECT_TRUE(park_on_future(
        distributed.client_connected(Pair(launcher_client(0, "a"), fixed_port(1)), failing)));
    EXPECT_EQ(starts, 1);
    EXPECT_FALSE(park_on_future(
        distributed.client_connected(Pair(launcher_client(0, "a"), fixed_port(2)), failing)));
    // A failure is kept just like a success: the working function is not run for this pair, so a
    // failed start is not tried again and the counter stops at 2.
    EXPECT_FALSE(park_on_future(
        distributed.client_connected(Pair(launcher_client(0, "a"), fixed_port(2)), ok)));
    EXPECT_EQ(starts, 2);
}

TEST(TraitWebSocketSenderReceiver, LauncherRecordsOfTheirTypes) {
    using vizuzaror_base::TraitSourcePath;
    EXPECT_EQ(TraitSourcePath<WebSocketLauncherEngineLive>::struct_name(),
              "WebSocketLauncherEngineLive");
    EXPECT_EQ(TraitSourcePath<WebSocketLauncherVerezRobotService>::struct_name(),
              "WebSocketLauncherVerezRobotService");
    ListeningPortInfo file_port;
    port_source::ListeningPortFilePath file;
    file.value.business_web_client_service_type = 11;
    file_port.port_info_either_data_enum = file;
    // The caller supplies only the port information, which lands unchanged in the address. The
    // remote type 1 and the client type 12 come from the launcher's type; the 11 in the file
    // record is a separate number and doesn't become the client type.
    const auto downloader =
        TraitWebSocketSenderReceiver<WebSocketLauncherUdpClient>::once_create(file_port);
    EXPECT_EQ(downloader.m_remote_info.remote_type, 1);
    EXPECT_EQ(downloader.m_client_type, 12);
    EXPECT_EQ(downloader.m_remote_info.port_listening_data_info, file_port);
    const auto launcher = park_on_future(
        TraitWebSocketSenderReceiver<WebSocketLauncherUdpClient>::get_client_launcher(downloader));
    EXPECT_EQ(launcher.m_client_info.client_type, 12);
    // The process id keeps two processes on one device from sharing an identity, and so from being
    // taken for the same client.
    EXPECT_EQ(launcher.m_client_info.client_id,
              radeviva_base::WebSocketConfig::web_socket_device_id() + "-" +
                  std::to_string(vizuzaror_base::CrossedProcess::process_id()));
}

// The engine's hub in this process: the launcher's address is its port bridge, and a client of
// that address waits for the bind and gets the bound port.
TEST(TraitWebSocketSenderReceiver, EngineHubSeedIsItsBridgeAndItsClientGetsThePort) {
    // The seed and the bridge belong to this process: the address carries a number that means
    // nothing in another one.
    const auto seed =
        TraitWebSocketSenderReceiver<WebSocketLauncherEngineLive>::once_server_port_seed();
    ASSERT_TRUE(seed) << seed.error().detailed();
    const auto engine =
        TraitWebSocketSenderReceiver<WebSocketLauncherEngineLive>::once_create(*seed);
    EXPECT_EQ(engine.m_remote_info.remote_type, 1);
    EXPECT_EQ(engine.m_client_type, 0);
    // Gives null when the seed holds another kind of port, so the check below must come before the
    // value is read.
    const auto* dynamic =
        std::get_if<port_source::DynamicListeningPort>(&*seed->port_info_either_data_enum);
    ASSERT_NE(dynamic, nullptr);
    const auto port = park_on_future(
        TraitWebSocketRemoteAddress<ProtoRemoteInfo>::client_port(engine.m_remote_info));
    ASSERT_TRUE(port) << port.error().detailed();
    const auto bridge =
        vudo_proto_helpers::WebSocketPortBridgeArc::from_dynamic_pointer(dynamic->value);
    ASSERT_TRUE(bridge);
    // The port is reached in two ways, through the address as a client would and through the
    // bridge itself, and both must agree.
    EXPECT_EQ(*port, park_on_future(bridge->get_service_listening_port()));
    // Not an address this process handed out: refused, not read.
    ProtoRemoteInfo forged = engine.m_remote_info;
    // Only the number is altered, in a copy of the address that has just given a port, so the
    // refusal can come from nothing but that number.
    forged.port_listening_data_info.port_info_either_data_enum =
        port_source::DynamicListeningPort{dynamic->value + 8};
    EXPECT_FALSE(park_on_future(TraitWebSocketRemoteAddress<ProtoRemoteInfo>::client_port(forged)));
}

}  // namespace
