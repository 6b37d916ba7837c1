// The add-on's own hub from several interface threads at once: one server and one client for
// many first calls, render requests that run side by side and leave every reply table empty
// when no page answers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ipc_addon/ipc_addon_exports.h"
#include "ipc_addon/render/render_page_request.hpp"
#include "outside_tool.hpp"
#include "proto_ipc_addon/command/to_face_render/command_to_face_render.msg.hpp"
#include "proto_ipc_addon/command/to_render/command_to_render.msg.hpp"
#include "proto_ipc_addon/command/to_tencent_render/command_to_tencent_render.msg.hpp"
#include "vudo_web_socket/component_web_socket_both/web_socket_client/client_web_socket_launcher_proto_client_info.hpp"

namespace {

namespace earlier = ::vudo_google_proto::ipc_addon::command;

void* never_called(const std::uint8_t*, std::size_t) { return nullptr; }
std::int32_t answered(void*, const std::uint8_t*, std::uint64_t) { return 0; }

// This process's TCP sockets in `state` ("listening", "established"), as ss lists them.
std::vector<std::string> own_sockets(const std::string& state) {
    const auto out = outside_tool::run("ss -tnpH state " + state, "");
    std::vector<std::string> mine;
    for (const auto& line : outside_tool::lines_of(out.value_or("")))
        if (line.find("pid=" + std::to_string(::getpid()) + ",") != std::string::npos)
            mine.push_back(line);
    return mine;
}

template <class R>
std::size_t waiting() {
    auto table = vudo_web_socket::once_cell_receive_response<ipc_addon::RenderPageReply<R>>();
    return table ? (*table)->size() : 999;
}

TEST(IpcOwnHub, ManyFirstCallsStartOneServerAndOneClient) {
    std::vector<std::jthread> callers;
    for (int i = 0; i < 8; ++i) {
        callers.emplace_back([i] {
            if (i % 2 == 0) {
                EXPECT_EQ(web_socket_export_10_0_register_to_vidoz_request_received(never_called),
                          0);
            } else {
                EXPECT_EQ(web_socket_export_21_launch_to_face_render_request(nullptr, 0, nullptr,
                                                                             answered),
                          -1);
            }
        });
    }
    callers.clear();
    const auto listening = own_sockets("listening");
    ASSERT_EQ(listening.size(), 1u);
    EXPECT_NE(listening[0].find("127.0.0.1:"), std::string::npos) << listening[0];
    // The collector client's connection, seen from both of its ends in this process.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (own_sockets("established").size() < 2 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    EXPECT_EQ(own_sockets("established").size(), 2u);
}

TEST(IpcOwnHub, UnansweredRenderRequestsRunSideBySideAndLeaveTheTablesEmpty) {
    earlier::to_render::CommandToRenderRequest request;
    request.to_render_request.emplace(std::in_place_index<0>);
    const auto bytes = request.encode_to_vec();
    const auto started = std::chrono::steady_clock::now();
    std::vector<std::jthread> callers;
    for (int i = 0; i < 6; ++i) {
        callers.emplace_back([&bytes, i] {
            const std::int32_t result =
                i % 3 == 0 ? web_socket_export_20_0_launch_to_render_request(
                                 bytes.data(), bytes.size(), nullptr, answered)
                : i % 3 == 1 ? web_socket_export_20_1_launch_to_tencent_render_request(
                                   nullptr, 0, nullptr, answered)
                             : web_socket_export_21_launch_to_face_render_request(
                                   nullptr, 0, nullptr, answered);
            EXPECT_EQ(result, -1);
        });
    }
    callers.clear();
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_GE(took, std::chrono::milliseconds(950));
    EXPECT_LT(took, std::chrono::seconds(4));
    EXPECT_EQ(waiting<earlier::to_render::CommandToRenderResponse>(), 0u);
    EXPECT_EQ(waiting<earlier::to_tencent_render::CommandToTencentRenderResponse>(), 0u);
    EXPECT_EQ(waiting<earlier::to_face_render::CommandToFaceRenderResponse>(), 0u);
}

// The local addresses of this process's listening sockets.
std::vector<std::string> listening_addresses() {
    std::vector<std::string> addresses;
    for (const auto& line : own_sockets("listening")) {
        std::istringstream fields(line);
        std::string queued, backlog, local;
        fields >> queued >> backlog >> local;
        addresses.push_back(local);
    }
    return addresses;
}

// Run alone, nothing listens before or after; after the tests above, their hub stays the only one.
TEST(IpcOwnHub, UndecodableRequestsNeverReachTheHub) {
    const auto before = listening_addresses();
    const std::uint8_t field_zero[] = {0x02, 0x00};
    EXPECT_EQ(web_socket_export_20_0_launch_to_render_request(field_zero, 2, nullptr, answered),
              -1);
    EXPECT_EQ(web_socket_export_20_0_launch_to_render_request(nullptr, 3, nullptr, answered), -1);
    EXPECT_EQ(listening_addresses(), before);
}

}  // namespace
