// The downloader plug-in loaded alone by a host of its own (dlopen, no registry handed over):
// every refused call of the command entry answers -1 without calling the reply callback, a debug
// command is answered through it, and a callback that refuses the answer makes the entry answer
// -1 after the command ran.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "proto_google_orrin/command/module_native/to_udp_client/command_to_udp_client.msg.hpp"

namespace {

namespace udp = ::vudo_google_proto::command::module_native::to_udp_client;
namespace set = udp::command_to_udp_client;
namespace request = set::command_to_udp_client_request::to_udp_client_request_either_data;
namespace answer = set::command_to_udp_client_response::to_udp_client_response_either_data;
using Reply = std::int32_t (*)(void*, const std::uint8_t*, std::size_t);
using Entry = std::int32_t (*)(const std::uint8_t*, std::size_t, std::int32_t, std::int32_t, void*,
                               Reply);

struct Replies {
    int calls = 0;
    std::int32_t answer = 0;
    std::vector<std::uint8_t> last;
};

std::int32_t keep_reply(void* ctx, const std::uint8_t* data, std::size_t len) {
    auto* replies = static_cast<Replies*>(ctx);
    ++replies->calls;
    replies->last.assign(data, data + len);
    return replies->answer;
}

Entry command_entry() {
    static void* library = dlopen(QUIC_FETCH_PLUGIN, RTLD_LAZY | RTLD_LOCAL);
    if (!library) return nullptr;
    return reinterpret_cast<Entry>(
        dlsym(library, "plugin_c_quic_fetch_11_0_process_to_udp_client_request"));
}

std::vector<std::uint8_t> debug_command(const std::string& text) {
    set::CommandToUdpClientRequest command;
    udp::to_udp_client_10_debug_message::ToUdpClient10DebugMessageRequest debug;
    debug.debug_message = text;
    command.to_udp_client_request_either_data = request::ADebugMessage10RequestData{debug};
    return command.encode_to_vec();
}

TEST(QuicFetchAlone, RefusedCallsAnswerMinusOneWithoutAReply) {
    const Entry entry = command_entry();
    ASSERT_NE(entry, nullptr) << dlerror();
    const std::vector<std::uint8_t> debug = debug_command("hello");
    const std::vector<std::uint8_t> garbage = {0x0a, 0xff, 0xff};
    // Only field numbers the request does not define: no command.
    const std::vector<std::uint8_t> unknown_only = {0xf8, 0x06, 0x01};
    struct Case {
        const char* what;
        const std::uint8_t* data;
        std::size_t len;
        std::int32_t client_type;
        std::int32_t code;
    };
    const Case cases[] = {
        {"no bytes", nullptr, 0, 4, 2},
        {"undecodable bytes", garbage.data(), garbage.size(), 4, 2},
        {"unknown fields only", unknown_only.data(), unknown_only.size(), 4, 2},
        {"client type 3", debug.data(), debug.size(), 3, 2},
        {"client type 13", debug.data(), debug.size(), 13, 2},
        {"code 1", debug.data(), debug.size(), 4, 1},
        {"code 5", debug.data(), debug.size(), 4, 5},
        {"null pointer with a length", nullptr, 16, 4, 2},
    };
    for (const Case& c : cases) {
        Replies replies;
        EXPECT_EQ(entry(c.data, c.len, c.client_type, c.code, &replies, &keep_reply), -1) << c.what;
        EXPECT_EQ(replies.calls, 0) << c.what;
    }
    Replies replies;
    EXPECT_EQ(entry(debug.data(), debug.size(), 4, 2, &replies, nullptr), -1);
}

TEST(QuicFetchAlone, ADebugCommandIsEchoedAndARefusedReplyAnswersMinusOne) {
    const Entry entry = command_entry();
    ASSERT_NE(entry, nullptr) << dlerror();
    for (const std::string text : {"hello", ""}) {
        const std::vector<std::uint8_t> debug = debug_command(text);
        for (const std::int32_t client_type : {-100, 0, 4}) {
            Replies replies;
            ASSERT_EQ(entry(debug.data(), debug.size(), client_type, 4, &replies, &keep_reply), 0);
            ASSERT_EQ(replies.calls, 1);
            const auto response = set::CommandToUdpClientResponse::decode(replies.last);
            ASSERT_TRUE(response);
            ASSERT_TRUE(response->to_udp_client_response_either_data);
            const auto& echoed = std::get<answer::ADebugMessage10ResponseData>(
                *response->to_udp_client_response_either_data);
            const std::string shown = echoed.value.debug_text();
            EXPECT_NE(shown.find("\"append debug message from udp client: " + text + "\""),
                      std::string::npos)
                << shown;
        }
        Replies refusing;
        refusing.answer = 5;
        EXPECT_EQ(entry(debug.data(), debug.size(), 2, 3, &refusing, &keep_reply), -1);
        EXPECT_EQ(refusing.calls, 1);
        EXPECT_FALSE(refusing.last.empty());
    }
}

}  // namespace
