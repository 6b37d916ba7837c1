// Dynamic ports, port files and the listening address of a hub description.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "test_probe.hpp"
#include "vizuzaror_base/async/park_on_future.hpp"
#include "vudo_proto_helpers/server_port_listener.hpp"
#include "vudo_proto_helpers/web_socket_port_bridge.hpp"

namespace {

using namespace vudo_proto_helpers;
using vizuzaror_base::park_on_future;
namespace alt = ::vudo_google_proto::web_socket::proto_server_info::proto_server_info::
    listening_port_info::port_info_either_data_enum;
using ServerType =
    ::vudo_google_proto::web_socket::proto_server_info::proto_server_info::ProtoServerType;

TEST(ServiceDynamicPort, CyclesThroughTheStartAndTheNext254) {
    const auto port = ServiceDynamicPort::from_port_number(20104);
    for (int i = 0; i < 254; ++i) park_on_future(port.port_level_up());
    EXPECT_EQ(park_on_future(port.listening_port()), 20358);
    park_on_future(port.port_level_up());
    EXPECT_EQ(park_on_future(port.listening_port()), 20104);
}

TEST(ServiceDynamicPort, NeverWrapsToPortZero) {
    const auto port = ServiceDynamicPort::from_port_number(65534);
    park_on_future(port.port_level_up());
    EXPECT_EQ(park_on_future(port.listening_port()), 65535);
    park_on_future(port.port_level_up());
    EXPECT_EQ(park_on_future(port.listening_port()), 65534);
}

struct ContentCase {
    std::string content;
    std::optional<std::uint16_t> port;
    std::string words;
};

TEST(PortFileContent, TrimmedUnsigned16BitDecimal) {
    const std::vector<ContentCase> cases = {
        {" 20188\n", 20188, ""},
        {"65535", 65535, ""},
        {"", std::nullopt,
         "port file read error: cannot parse integer from empty string, content: "},
        {" \n", std::nullopt,
         "port file read error: cannot parse integer from empty string, content: "},
        {"65536", std::nullopt, "number too large to fit in target type, content: 65536"},
        {"-1", std::nullopt, "invalid digit found in string, content: -1"},
        {"20a", std::nullopt, "invalid digit found in string, content: 20a"},
    };
    for (const auto& c : cases) {
        const auto port = WebSocketPortBridge::port_from_file_content(c.content);
        ASSERT_EQ(port.has_value(), c.port.has_value()) << c.content;
        if (port) {
            EXPECT_EQ(*port, *c.port);
        } else {
            EXPECT_NE(port.error().detailed().find(c.words), std::string::npos)
                << port.error().detailed();
        }
    }
}

TEST(PortFilePath, NamedAfterTheServiceConsoleForm) {
    EXPECT_TRUE(
        WebSocketPortBridge::file_port_path({11, 4242}).ends_with("/server-port-info-11-4242.txt"));
    EXPECT_TRUE(
        WebSocketPortBridge::file_port_path({-100, 7}).ends_with("/server-port-info--100-7.txt"));
}

TEST(PortBridge, WaitersWakeWhenThePortIsAnnounced) {
    const auto bridge = WebSocketPortBridge::from_port(20104);
    EXPECT_EQ(park_on_future(bridge.server_listening_port()), 20104);
    std::uint16_t seen = 0;
    std::thread waiter([&] { seen = park_on_future(bridge.get_service_listening_port()); });
    {
        auto guard = park_on_future(bridge.record().read());
        guard->m_port_sender->send(20111);
    }
    waiter.join();
    EXPECT_EQ(seen, 20111);
    EXPECT_EQ(park_on_future(bridge.get_service_listening_port()), 20111);
}

TEST(PortBridge, DynamicPointerCarriesTheBridge) {
    const auto bridge = WebSocketPortBridge::from_port(30000);
    const std::uint64_t address = WebSocketPortBridgeArc::into_dynamic_pointer(bridge);
    auto back = WebSocketPortBridgeArc::from_dynamic_pointer(address);
    ASSERT_TRUE(back.has_value());
    park_on_future(park_on_future(back->record().read())->m_dynamic_port.port_level_up());
    EXPECT_EQ(park_on_future(bridge.server_listening_port()), 30001);
    EXPECT_EQ(&back->record(), &bridge.record());
}

TEST(PortBridge, NumbersThatAreNoHandedBridgeAreRefusedWithoutBeingRead) {
    // Numbers that a peer or a corrupted message could carry: none is read as an object.
    const auto other_box = vizuzaror_base::PointerBox::from_value(std::string("not a bridge"));
    const auto bridge = WebSocketPortBridge::from_port(30100);
    const std::uint64_t handed = WebSocketPortBridgeArc::into_dynamic_pointer(bridge);
    const std::uint64_t refused[] = {0,     8,          0x1000,     0xdeadbeef,
                                     ~0ULL, handed + 8, handed - 8, other_box.address()};
    for (const std::uint64_t address : refused) {
        const auto failed = WebSocketPortBridgeArc::from_dynamic_pointer(address);
        ASSERT_FALSE(failed.has_value()) << address;
        EXPECT_NE(failed.error().detailed().find(
                      "PointerBox::cast_box_raw_pointer_ref error, alloc::boxed::Box<dyn "
                      "core::any::Any + core::marker::Send + core::marker::Sync>"),
                  std::string::npos)
            << failed.error().detailed();
    }
    EXPECT_TRUE(WebSocketPortBridgeArc::from_dynamic_pointer(handed).has_value());
}

ProtoServerInfo description(ServerType type, alt::StaticListeningPort port) {
    ProtoServerInfo info;
    info.set_server_type(type);
    info.port_server_listening_info.port_info_either_data_enum = port;
    return info;
}

TEST(ListeningPort, StaticDynamicAndAbsent) {
    EXPECT_EQ(park_on_future(TraitServerPortListener::get_listening_port(
                  description(ServerType::ServerTypeDefaultAddress, {30000}))),
              (SocketAddressV4{"127.0.0.1", 30000}));
    EXPECT_EQ(park_on_future(TraitServerPortListener::get_listening_port(
                  description(ServerType::ServerTypeArbitraryAddress, {30000}))),
              (SocketAddressV4{"0.0.0.0", 30000}));

    const auto bridge = WebSocketPortBridge::from_port(20104);
    park_on_future(park_on_future(bridge.record().read())->m_dynamic_port.port_level_up());
    ProtoServerInfo dynamic;
    dynamic.port_server_listening_info.port_info_either_data_enum =
        alt::DynamicListeningPort{WebSocketPortBridgeArc::into_dynamic_pointer(bridge)};
    EXPECT_EQ(park_on_future(TraitServerPortListener::get_listening_port(dynamic)),
              (SocketAddressV4{"0.0.0.0", 20105}));
    // A description that carries a number that is no handed bridge gives an error.
    dynamic.port_server_listening_info.port_info_either_data_enum =
        alt::DynamicListeningPort{0xdeadbeef};
    const auto unknown = park_on_future(TraitServerPortListener::get_listening_port(dynamic));
    ASSERT_FALSE(unknown.has_value());
    EXPECT_NE(unknown.error().detailed().find("PointerBox::cast_box_raw_pointer_ref error, "),
              std::string::npos);

    ProtoServerInfo absent;
    absent.port_server_listening_info.port_info_either_data_enum.reset();
    const auto failed = park_on_future(TraitServerPortListener::get_listening_port(absent));
    ASSERT_FALSE(failed.has_value());
    EXPECT_NE(
        failed.error().detailed().find("PortInfoEitherDataEnum> value_unwrap_position is empty"),
        std::string::npos)
        << failed.error().detailed();
}

class PortFileProcess : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = ::testing::TempDir() + "port-file-" + std::to_string(::getpid());
        std::filesystem::remove_all(root_);
    }
    void TearDown() override { std::filesystem::remove_all(root_); }
    std::vector<std::string> settings(const std::vector<std::string>& more) const {
        std::vector<std::string> all{"--log-level=info", "--rooting-directory=" + root_,
                                     "--log-directory-suffix=ports"};
        all.insert(all.end(), more.begin(), more.end());
        return all;
    }
    std::string root_;
};

// A hub process writes its port file; another process that knows the hub's identity reads it.
TEST_F(PortFileProcess, WrittenByOneProcessReadByAnother) {
    const auto hub = launch_test::run_probe(
        settings({}),
        {"VUDO_PROBE_MODE=port-write", "VUDO_PROBE_CLIENT_TYPE=11", "VUDO_PROBE_PORT=20188"});
    ASSERT_EQ(hub.status, 0) << hub.out;
    ASSERT_NE(hub.line("probe-port-written"), "<missing>") << hub.out;
    EXPECT_EQ(hub.line("probe-port-announced: "), "20188");
    const std::string path = hub.line("probe-port-path: ");
    EXPECT_NE(hub.out.find("port file save to: " + path), std::string::npos) << hub.out;
    const std::filesystem::path file(path);
    EXPECT_EQ(file.parent_path().filename(), "ports");
    EXPECT_TRUE(file.filename().string().starts_with("server-port-info-11-")) << path;
    std::ifstream in(path);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "20188");
    // No temporary file is left beside it.
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path()))
        EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();

    const std::string hub_pid =
        file.stem().string().substr(std::string("server-port-info-11-").size());
    const auto reader =
        launch_test::run_probe(settings({"--service-process-id=0:1;11:" + hub_pid}),
                               {"VUDO_PROBE_MODE=port-read", "VUDO_PROBE_CLIENT_TYPE=11"});
    EXPECT_EQ(reader.line("probe-port-read: "), "20188") << reader.out;
    const auto listener =
        launch_test::run_probe(settings({"--service-process-id=11:" + hub_pid}),
                               {"VUDO_PROBE_MODE=listen-file", "VUDO_PROBE_CLIENT_TYPE=11"});
    EXPECT_EQ(listener.line("probe-listen: "), "127.0.0.1:20188") << listener.out;
}

TEST_F(PortFileProcess, UnknownHubOrMissingFileFails) {
    const auto no_entry =
        launch_test::run_probe(settings({"--service-process-id=11:1"}),
                               {"VUDO_PROBE_MODE=port-read", "VUDO_PROBE_CLIENT_TYPE=0"});
    EXPECT_NE(no_entry.line("probe-port-error: ")
                  .find("Option<WebSocketClientServiceMeta> value_unwrap_position is empty"),
              std::string::npos)
        << no_entry.out;
    const auto no_file =
        launch_test::run_probe(settings({"--service-process-id=11:1"}),
                               {"VUDO_PROBE_MODE=listen-file", "VUDO_PROBE_CLIENT_TYPE=11"});
    const std::string error = no_file.line("probe-listen-error: ");
    EXPECT_NE(error.find("No such file or directory"), std::string::npos) << no_file.out;
    EXPECT_NE(error.find("ListeningPortFilePath error"), std::string::npos) << no_file.out;
}

}  // namespace
