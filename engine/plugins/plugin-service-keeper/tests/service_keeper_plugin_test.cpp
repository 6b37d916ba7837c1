// The service keeper as its callers reach it: through the proxy stubs, which load the built
// library beside this program and hand it this process's registry; the entries' own results are
// read through their symbols in the loaded library. The future entry's case starts the role's hub
// in this process and sends to a client type that nobody plays; the answered exchange runs end to
// end in tests/e2e/messaging.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "proto_google_orrin/command/module_native/to_service_manager/command_to_service_manager.msg.hpp"
#include "test_support.hpp"
#include "vizuzaror_base/async/context_passed_future.hpp"
#include "vudo_base/plugin_entry_points.hpp"
#include "vudo_proto_socket_bridge/wrapper_client_trait_system/command_wrappers.hpp"
#include "vudo_web_socket/component_web_socket_both/web_socket_client/client_web_socket_launcher_proto_client_info.hpp"

namespace {

namespace bridge = vudo_proto_socket_bridge;
namespace manager = ::vudo_google_proto::command::module_native::to_service_manager;
namespace set = manager::command_to_service_manager;
namespace choice = set::command_to_service_manager_request::to_service_manager_either_data_request;
using SendWrapper = bridge::CommandWrapperSendRequestServiceManager;
using ReceivedWrapper = bridge::CommandWrapperReceivedResponseServiceManager;
using ReceivedFuture = vizuzaror_base::ContextPassedFuture<ReceivedWrapper>;
using Launch = std::int32_t (*)(void*, std::int32_t, void*);

struct Entries {
    decltype(&plugin_c_service_keeper_11_0_process_to_native_service_manager_request) request;
    Launch future;
    Launch blocking;

    static const Entries& loaded() {
        static const Entries entries = [] {
            Entries out{};
            // An empty call loads the library and hands it the registry.
            (void)plugin_r_service_keeper_11_0_process_to_native_service_manager_request(
                nullptr, 0, nullptr, nullptr);
            const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
            const std::string path = self.substr(0, self.rfind('/') + 1) + PLUGIN_FILE;
            void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
            if (!library) return out;
            out.request = reinterpret_cast<decltype(out.request)>(dlsym(
                library, "plugin_c_service_keeper_11_0_process_to_native_service_manager_request"));
            out.future = reinterpret_cast<Launch>(
                dlsym(library, "plugin_c_service_keeper_11_2_launch_wrapped_request_future"));
            out.blocking = reinterpret_cast<Launch>(
                dlsym(library, "plugin_c_service_keeper_11_3_launch_wrapped_request_blocking"));
            return out;
        }();
        return entries;
    }
};

SendWrapper debug_request(const std::string& text) {
    manager::to_service_manager_10_debug_message::ToServiceManager10DebugMessageRequest debug;
    debug.debug_message = text;
    set::CommandToServiceManagerRequest request;
    request.to_service_manager_either_data_request = choice::ADebugMessage10RequestData{debug};
    return SendWrapper(bridge::CommandWrapperSendRequestServiceManagerAlternatives::
                           ClientSendRequestToServiceManager{request});
}

// An answer that an earlier call left in the slot.
ReceivedWrapper earlier_answer() {
    return ReceivedWrapper(bridge::CommandWrapperReceivedResponseServiceManagerAlternatives::
                               ClientReceivedToServiceManagerResponse{});
}

TEST(ServiceKeeperPlugin, LaunchEntriesRefuseNumbersThatAreNoClientTypeAndEmptyTheRequestSlot) {
    const Entries& entries = Entries::loaded();
    ASSERT_NE(entries.future, nullptr);
    ASSERT_NE(entries.blocking, nullptr);
    for (const std::int32_t type : {3, 5, 13, 99, 101, 202, -1}) {
        std::optional<SendWrapper> request(debug_request("refused"));
        std::optional<ReceivedWrapper> answer(earlier_answer());
        EXPECT_EQ(entries.blocking(&request, type, &answer), -1) << type;
        EXPECT_FALSE(request.has_value()) << type;
        EXPECT_TRUE(answer.has_value()) << type;

        request = debug_request("refused");
        std::optional<ReceivedFuture> handle;
        EXPECT_EQ(entries.future(&request, type, &handle), -1) << type;
        EXPECT_FALSE(request.has_value()) << type;
        EXPECT_FALSE(handle.has_value()) << type;
    }
}

TEST(ServiceKeeperPlugin, AnEmptyRequestSlotOrAMissingSlotIsRefusedAndTheAnswerSlotKept) {
    const Entries& entries = Entries::loaded();
    ASSERT_NE(entries.blocking, nullptr);
    std::optional<SendWrapper> empty;
    std::optional<ReceivedWrapper> answer(earlier_answer());
    EXPECT_EQ(entries.blocking(&empty, 12, &answer), -1);
    EXPECT_TRUE(answer.has_value());
    std::optional<ReceivedFuture> handle;
    EXPECT_EQ(entries.future(&empty, 12, &handle), -1);
    EXPECT_FALSE(handle.has_value());
    std::optional<SendWrapper> request(debug_request("kept"));
    EXPECT_EQ(entries.future(&request, 12, nullptr), -1);
    EXPECT_EQ(entries.blocking(nullptr, 12, &answer), -1);
    EXPECT_TRUE(request.has_value());
    // The proxy reached the entry, whatever the entry answered.
    EXPECT_EQ(plugin_r_service_keeper_11_3_launch_wrapped_request_blocking(&empty, 12, &answer), 0);
}

// The identifiers of the requests that wait for a received-response wrapper, once they are
// `expected`, or what they are at the deadline.
std::set<std::string> pending_when(
    const std::function<bool(const std::set<std::string>&)>& expected) {
    const auto map = vudo_web_socket::once_cell_receive_response<ReceivedWrapper>();
    if (!map) return {"no map: " + map.error().detailed()};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
        std::set<std::string> identifiers;
        {
            const std::lock_guard lock((*map)->m_lock);
            for (const auto& [identifier, sender] : (*map)->m_waiting)
                identifiers.insert(identifier);
        }
        if (expected(identifiers) || std::chrono::steady_clock::now() > deadline)
            return identifiers;
        std::this_thread::yield();
    }
}

TEST(ServiceKeeperPlugin,
     TheFutureEntryAnswersAtOnceAndAReplacedOrDroppedHandleCallsItsRequestOff) {
    const Entries& entries = Entries::loaded();
    ASSERT_NE(entries.future, nullptr);
    std::optional<SendWrapper> request(debug_request("nobody answers"));
    std::optional<ReceivedFuture> handle;
    // No client of type 12 is online: the entry still answers at once, with a handle.
    ASSERT_EQ(entries.future(&request, 12, &handle), 0);
    EXPECT_FALSE(request.has_value());
    ASSERT_TRUE(handle.has_value());
    const auto first = pending_when([](const auto& ids) { return ids.size() == 1; });
    ASSERT_EQ(first.size(), 1u);
    EXPECT_TRUE(first.begin()->ends_with("udp-downloader")) << *first.begin();

    request = debug_request("nobody answers either");
    ASSERT_EQ(entries.future(&request, 12, &handle), 0);
    const auto second = pending_when(
        [&](const auto& ids) { return ids.size() == 1 && !ids.contains(*first.begin()); });
    ASSERT_EQ(second.size(), 1u);
    EXPECT_NE(*second.begin(), *first.begin());

    handle.reset();
    EXPECT_EQ(pending_when([](const auto& ids) { return ids.empty(); }).size(), 0u);
}

std::int32_t keep_reply(void* ctx, const std::uint8_t* data, std::size_t length) {
    auto* replies = static_cast<std::vector<std::vector<std::uint8_t>>*>(ctx);
    replies->emplace_back(data, data + length);
    return replies->size() == 1 ? 0 : 1;
}

std::string protoc_decode(const std::vector<std::uint8_t>& bytes) {
    const std::string file = ::testing::TempDir() + "service-keeper-reply.bin";
    test_support::write_text(file, std::string(bytes.begin(), bytes.end()));
    return test_support::run_command(
        std::string(VIRAV_PROTOC) +
        std::string(" --decode=command.module_native.to_service_manager.command_to_service_manager."
                    "CommandToServiceManagerResponse -I") +
        VIRAV_PROTO_ROOT +
        " proto_google_orrin/command/module_native/to_service_manager/"
        "command_to_service_manager.proto < " +
        file);
}

std::vector<std::uint8_t> request_bytes(const set::CommandToServiceManagerRequest& request) {
    return request.encode_to_vec();
}

TEST(ServiceKeeperPlugin, EachServiceManagerCommandIsAnsweredAndBytesThatAreNoMessageGetNoReply) {
    const Entries& entries = Entries::loaded();
    ASSERT_NE(entries.request, nullptr);
    set::CommandToServiceManagerRequest debug;
    debug.to_service_manager_either_data_request = choice::ADebugMessage10RequestData{};
    std::get<choice::ADebugMessage10RequestData>(*debug.to_service_manager_either_data_request)
        .value.debug_message = "hello";
    set::CommandToServiceManagerRequest launch;
    launch.to_service_manager_either_data_request = choice::ALaunchProcess11RequestData{};
    std::get<choice::ALaunchProcess11RequestData>(*launch.to_service_manager_either_data_request)
        .value.process_client_type_enum_data = 11;
    // An engine whose arguments would make it a crash reporter is not started.
    set::CommandToServiceManagerRequest launch_engine = launch;
    auto& engine = std::get<choice::ALaunchProcess11RequestData>(
                       *launch_engine.to_service_manager_either_data_request)
                       .value;
    engine.process_client_type_enum_data = 0;
    engine.argument_vector = {"--crash-passer=00"};
    set::CommandToServiceManagerRequest no_command;
    no_command.to_service_manager_either_data_request.reset();
    set::CommandToServiceManagerRequest progress;
    progress.to_service_manager_either_data_request = choice::ADownloadFileProcess12RequestData{};
    struct Case {
        const char* name;
        std::vector<std::uint8_t> request;
        std::int32_t result;
        std::vector<std::string> decoded;  // in the answer's text format; none: no reply
    };
    const std::vector<Case> cases = {
        {"debug",
         request_bytes(debug),
         0,
         {"a_debug_message_10_response_data {", "success_to_service_manager_10_response {",
          "debug_append_message: \"append debug message from native client: hello\"",
          "compiled_target_string: \"x86_64-unknown-linux-gnu\""}},
        {"launch of a type that is never launched",
         request_bytes(launch),
         0,
         {"failed_to_service_manager_11_response {", "error_message: \"launch process failed: ",
          "WebClientServiceManager should not child spawned"}},
        {"launch of an engine with a key the service manager passes itself",
         request_bytes(launch_engine),
         0,
         {"failed_to_service_manager_11_response {",
          "launch argument sets crash-passer, which the service manager passes itself"}},
        {"download progress",
         request_bytes(progress),
         0,
         {"a_download_file_process_12_response_data {", "success_to_udp_caller_10_response {"}},
        // The codec reads an absent command as the set's first one; the request is refused.
        {"empty bytes", {}, -1, {}},
        {"a request without a command", request_bytes(no_command), -1, {}},
        {"bytes that are no message", {0x08, 0xFF}, -1, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::vector<std::uint8_t>> replies;
        EXPECT_EQ(entries.request(c.request.data(), c.request.size(), &replies, &keep_reply),
                  c.result)
            << c.name;
        ASSERT_EQ(replies.size(), c.decoded.empty() ? 0u : 1u) << c.name;
        if (c.decoded.empty()) continue;
        const std::string text = protoc_decode(replies[0]);
        for (const std::string& part : c.decoded) {
            EXPECT_NE(text.find(part), std::string::npos) << c.name << ": " << part << "\n" << text;
        }
    }
    // A reply that the caller refuses fails the entry after its one call.
    std::vector<std::vector<std::uint8_t>> refused{{}};
    const auto bytes = request_bytes(debug);
    EXPECT_EQ(entries.request(bytes.data(), bytes.size(), &refused, &keep_reply), -1);
    EXPECT_EQ(refused.size(), 2u);
}

}  // namespace
