// The hub's registry and routing in one process: online sets per connection count, queues by
// identity with their bounds and their expiry, and where each kind of packet goes.

#include "vudo_web_socket/component_web_socket_both/web_socket_distributed/server_process.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vizuzaror_base/async/park_on_future.hpp"
#include "vudo_web_socket/component_web_socket_both/web_socket_basic/proto_packet_data_trait.hpp"

namespace {

using namespace vudo_web_socket;
using vizuzaror_base::park_on_future;
using Server = DistributedServer<ProtoClientInfo, ProtoPacketData>;
namespace destination =
    ::vudo_google_proto::web_socket::proto_packet_data::proto_packet_data::destination;

ProtoClientInfo server_client(std::int32_t type, std::string id) {
    ProtoClientInfo info;
    info.client_type = type;
    info.client_id = std::move(id);
    return info;
}

ProtoPacketData packet_from(
    const ProtoClientInfo& sender, std::string context,
    ::vudo_google_proto::web_socket::proto_packet_data::proto_packet_data::Destination to) {
    ProtoPacketData packet;
    packet.client_info = sender;
    packet.context_id = std::move(context);
    packet.destination = std::move(to);
    return packet;
}

// Everything waiting in the identity's queue, in order, as (context, destination) pairs.
std::vector<std::string> drain(const std::shared_ptr<Server>& server, const ProtoClientInfo& who) {
    auto queue = park_on_future(server->distributed_message(who));
    auto receiver = queue.receiver().try_write();
    std::vector<std::string> contexts;
    while (auto item = receiver.value()->try_recv()) {
        queue.taken(*item);
        contexts.push_back(item->m_packet.context_id + "@" + item->m_packet.client_info.client_id);
    }
    return contexts;
}

vizuzaror_base::CrateResult<void> route(const std::shared_ptr<Server>& server,
                                        const ProtoClientInfo& connection, ProtoPacketData packet) {
    return park_on_future(
        server_process_packet_content<ProtoPacketData>(server, connection, std::move(packet)));
}

TEST(DistributedServer, AnIdentityIsOnlineWhileAnyOfItsConnectionsIs) {
    const auto server = std::make_shared<Server>(HubQueueLimits{});
    const auto dup = server_client(11, "dup");
    park_on_future(server->device_online(dup));
    park_on_future(server->device_online(dup));
    park_on_future(server->device_online(server_client(7, "odd")));
    auto online = park_on_future(server->online_map_set());
    EXPECT_EQ(online.at(11).size(), 1u);
    EXPECT_EQ(online.at(-100), (std::set{server_client(7, "odd")}));
    park_on_future(server->device_offline(dup));
    EXPECT_EQ(park_on_future(server->online_map_set()).count(11), 1u);
    park_on_future(server->device_offline(dup));
    EXPECT_EQ(park_on_future(server->online_map_set()).count(11), 0u);
    park_on_future(server->device_offline(dup));
    EXPECT_EQ(park_on_future(server->online_map_set()).size(), 1u);
}

TEST(DistributedServer, RoutingByDestination) {
    const auto server = std::make_shared<Server>(HubQueueLimits{});
    const auto a = server_client(0, "a"), b = server_client(0, "b"), c = server_client(0, "c"),
               d = server_client(12, "d");
    for (const auto& who : {c, a, b, d}) park_on_future(server->device_online(who));

    ASSERT_TRUE(route(server, a, packet_from(a, "to-type", destination::TargetTypeInfo{0})));
    ASSERT_TRUE(route(server, a, packet_from(a, "none-online", destination::TargetTypeInfo{201})));
    ASSERT_TRUE(
        route(server, d,
              packet_from(d, "first", destination::TargetClientInfo{server_client(12, "later")})));
    ASSERT_TRUE(
        route(server, a,
              packet_from(a, "second", destination::TargetClientInfo{server_client(12, "later")})));
    ProtoPacketData query =
        packet_from(d, "query", destination::TargetRemoteInfo{ProtoRemoteInfo{}});
    ASSERT_TRUE(route(server, d, query));

    EXPECT_EQ(drain(server, a), std::vector<std::string>{"to-type@a"});
    EXPECT_EQ(drain(server, b), std::vector<std::string>{"to-type@a"});
    EXPECT_EQ(drain(server, c), std::vector<std::string>{"to-type@a"});
    EXPECT_EQ(drain(server, server_client(12, "later")),
              (std::vector<std::string>{"first@d", "second@a"}));
    EXPECT_EQ(drain(server, d), std::vector<std::string>{"query@d"});
}

TEST(DistributedServer, RoutingFailuresNameTheirCause) {
    const auto server = std::make_shared<Server>(HubQueueLimits{});
    const auto a = server_client(0, "a");
    ProtoRemoteInfo foreign;
    foreign.remote_type = 2;
    struct Case {
        ProtoPacketData packet;
        const char* fault;
    };
    ProtoPacketData no_destination = packet_from(a, "n", destination::TargetTypeInfo{0});
    no_destination.destination.reset();
    const Case cases[] = {
        {packet_from(server_client(0, "someone"), "s", destination::TargetClientInfo{a}),
         "client_info is not the connection's identity: "},
        {packet_from(a, "t", destination::TargetTypeInfo{3}), "ProtoClientType error: 3"},
        {packet_from(a, "r", destination::TargetRemoteInfo{foreign}),
         "Destination::TargetRemoteInfo different: "},
        {no_destination, "destination empty"},
    };
    for (const auto& c : cases) {
        const auto routed = route(server, a, c.packet);
        ASSERT_FALSE(routed) << c.fault;
        EXPECT_NE(routed.error().detailed().find(c.fault), std::string::npos)
            << routed.error().detailed();
    }
    EXPECT_TRUE(drain(server, a).empty());
}

TEST(DeviceQueue, PacketsPastEitherBoundAreDropped) {
    const auto target = server_client(12, "never");
    ProtoPacketData big = packet_from(server_client(0, "a"), std::string(1000, 'x'),
                                      destination::TargetClientInfo{target});
    struct Case {
        HubQueueLimits limits;
        int pushed;
        std::size_t kept;
    };
    const Case cases[] = {
        {{3, 1u << 20, std::chrono::minutes(1)}, 10, 3},
        {{1000, 2500, std::chrono::minutes(1)}, 10, 2},
    };
    for (const auto& c : cases) {
        const auto server = std::make_shared<Server>(c.limits);
        auto queue = park_on_future(server->distributed_message(target));
        for (int i = 0; i < c.pushed; ++i) ASSERT_TRUE(queue.push(target, big));
        EXPECT_EQ(queue.load().m_packets.load(), c.kept);
        EXPECT_EQ(queue.load().m_dropped.load(), c.pushed - c.kept);
        EXPECT_EQ(drain(server, target).size(), c.kept);
        EXPECT_EQ(queue.load().m_bytes.load(), 0u);
        EXPECT_TRUE(queue.push(target, big));
    }
}

TEST(DeviceQueue, AQueueWithoutConnectionsGoesAfterTheOfflineLimit) {
    const auto server =
        std::make_shared<Server>(HubQueueLimits{10, 1u << 20, std::chrono::nanoseconds(0)});
    auto kept = park_on_future(server->distributed_message(server_client(0, "connected")));
    kept.connection_started();
    (void)park_on_future(server->distributed_message(server_client(0, "idle")));
    EXPECT_EQ(park_on_future(server->queue_count()), 2u);
    (void)park_on_future(server->distributed_message(server_client(0, "other")));
    // "idle" has had no connection past the limit; "connected" has one.
    EXPECT_EQ(park_on_future(server->queue_count()), 2u);
    const auto online = park_on_future(server->m_device_queues->read());
    EXPECT_EQ(online->count(server_client(0, "idle")), 0u);
    EXPECT_EQ(online->count(server_client(0, "connected")), 1u);
}

TEST(DistributedServer, OnlyAPacketForwardedToOneDeviceKeepsItsMessage) {
    const auto server = std::make_shared<Server>(HubQueueLimits{});
    const ProtoClientInfo engine = server_client(0, "engine");
    const ProtoClientInfo page = server_client(1, "page");
    park_on_future(server->device_online(engine));
    park_on_future(server->device_online(page));
    const std::vector<std::uint8_t> wire = {1, 2, 3};
    struct Case {
        const char* name;
        ::vudo_google_proto::web_socket::proto_packet_data::proto_packet_data::Destination to;
        ProtoClientInfo reader;
        bool kept;
    };
    const Case cases[] = {
        {"to one device", destination::TargetClientInfo{page}, page, true},
        {"to a type", destination::TargetTypeInfo{1}, page, false},
        {"online query", destination::TargetRemoteInfo{ProtoRemoteInfo{}}, engine, false},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(park_on_future(server_process_packet_content<ProtoPacketData>(
            server, engine, packet_from(engine, c.name, c.to), wire)))
            << c.name;
        auto queue = park_on_future(server->distributed_message(c.reader));
        auto receiver = queue.receiver().try_write();
        auto item = receiver.value()->try_recv();
        ASSERT_TRUE(item) << c.name;
        queue.taken(*item);
        EXPECT_EQ(item->m_wire, c.kept ? wire : std::vector<std::uint8_t>{}) << c.name;
        EXPECT_FALSE(receiver.value()->try_recv()) << c.name;
    }
}

}  // namespace
