// hub-role-host: plays one hub role in a process of its own. --role=0|1|11|12 starts the live
// engine, render page, service manager or downloader role through its first-use start (the
// hosting roles start their hub), serves the requests the role receives through the role's router
// (the stand-in plug-ins beside this program answer them) and prints "role started <client id>"
// and "role hub port: <port>". With --send-to-page=N (engine role) it then waits for a line on
// standard input and sends N default Tencent render requests to client type 1, one after the
// other, printing "page reply <i>: " and each reply's debug text, or "page reply error <i>: " and
// the error. With --drop-to-page=N (engine role) it waits for a line, sends N such requests at
// once, and when a second line arrives prints "pending replies before drop: <n>", drops them all
// while they wait and prints "pending replies after drop: <n>". --check-online=T runs the online
// check of hub_role_online.hpp first; --typed-requests (service-manager role) then runs the typed
// requests of hub_role_typed.hpp. --start-callers=N first has N threads ask for the role's client
// at once (see start_concurrently). With --list-child-descriptors=1 it waits for a line on
// standard input, then starts `ls -l /proc/self/fd` with a plain fork and exec and prints
// "child descriptors:", the child's listing of what it holds, and "child exit: <status>". It runs
// until it is killed.

#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "hub_role_online.hpp"
#include "hub_role_typed.hpp"
#include "vizuzaror_base/async/join.hpp"
#include "vizuzaror_base/async/oneshot.hpp"
#include "vizuzaror_base/async/race.hpp"
#include "vizuzaror_base/files/program_input.hpp"
#include "vizuzaror_future_running/const_run_time_10.hpp"
#include "vizuzaror_future_running/const_run_time_native.hpp"
#include "vudo_web_socket/component_logic_web_socket_native/category_client.hpp"
#include "vudo_web_socket/component_web_socket_both/web_socket_trait/trait_web_socket_remote_address.hpp"

namespace {

using namespace vudo_web_socket;
using vizuzaror_base::CrateResult;
using vizuzaror_base::Task;

void print_line(const std::string& line) {
    (void)!::write(STDOUT_FILENO, line.data(), line.size());
}

template <class Launcher>
Task<CrateResult<std::string>> started_text(Launcher record) {
    const auto client =
        co_await TraitWebSocketSenderReceiver<Launcher>::get_client_launcher(record);
    auto port =
        co_await TraitWebSocketRemoteAddress<ProtoRemoteInfo>::client_port(record.m_remote_info);
    if (!port) co_return std::unexpected(std::move(port).error());
    co_return "role started " + client.m_client_info.client_id +
        "\nrole hub port: " + std::to_string(*port) + "\n";
}

template <class T>
bool parse_argument(std::string_view key, T& out) {
    const auto text = vizuzaror_base::ProgramInput::filter_from_input_prefix(key);
    if (!text) return false;
    const auto parsed = std::from_chars(text->data(), text->data() + text->size(), out);
    return parsed.ec == std::errc() && parsed.ptr == text->data() + text->size();
}

// The engine's render requests to the page, answered one by one.
Task<CrateResult<void>> send_to_page(WebSocketLauncherEngineLive record, int count) {
    using Engine = TraitWebSocketSenderReceiver<WebSocketLauncherEngineLive>;
    namespace bridge = vudo_proto_socket_bridge;
    for (int i = 1; i <= count; ++i) {
        auto request = Engine::request_to_client_type_for_wrapped_response<
            bridge::CommandWrapperReceivedResponseLiveEngine>(
            record, bridge::CommandWrapperSendRequestLiveEngine(std::in_place_index<2>), 2,
            WebSocketLauncherRenderWebPage::kClientType);
        auto reply = co_await request;
        print_line(reply
                       ? "page reply " + std::to_string(i) + ": " + reply->debug_text(false) + "\n"
                       : "page reply error " + std::to_string(i) + ": " + reply.error().detailed() +
                             "\n");
    }
    co_return CrateResult<void>{};
}

using PageReply = vudo_proto_socket_bridge::CommandWrapperReceivedResponseLiveEngine;

std::string pending_page_replies() {
    const auto map = once_cell_receive_response<PageReply>();
    return map ? std::to_string((*map)->size()) : map.error().detailed();
}

// The engine's render requests to the page, all waiting at once until the next line on standard
// input: then the race drops them together, each while it waits for its reply.
Task<CrateResult<void>> drop_to_page(WebSocketLauncherEngineLive record, int count) {
    using Engine = TraitWebSocketSenderReceiver<WebSocketLauncherEngineLive>;
    namespace bridge = vudo_proto_socket_bridge;
    std::vector<Task<CrateResult<PageReply>>> requests;
    for (int i = 0; i < count; ++i)
        requests.push_back(Engine::request_to_client_type_for_wrapped_response<PageReply>(
            record, bridge::CommandWrapperSendRequestLiveEngine(std::in_place_index<2>), 2,
            WebSocketLauncherRenderWebPage::kClientType));
    auto drop = vizuzaror_base::oneshot_channel<int>();
    std::thread([sender = std::move(drop.first)]() mutable {
        std::string line;
        std::getline(std::cin, line);
        print_line("pending replies before drop: " + pending_page_replies() + "\n");
        (void)sender.send(0);
    }).detach();
    auto outcome = co_await vizuzaror_base::race(vizuzaror_base::join_all(std::move(requests)),
                                                 std::move(drop.second));
    print_line(outcome.index() == 1 ? "pending replies after drop: " + pending_page_replies() + "\n"
                                    : std::string("page replies came before the drop\n"));
    co_return CrateResult<void>{};
}

// A child of this process started the plainest way, which lists the descriptors it holds on the
// standard output it shares with this process.
void list_child_descriptors() {
    print_line("child descriptors:\n");
    const pid_t child = ::fork();
    if (child == 0) {
        ::execl("/bin/ls", "ls", "-l", "/proc/self/fd", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = -1;
    if (child > 0) (void)::waitpid(child, &status, 0);
    print_line("child exit: " + std::to_string(status) + "\n");
}

// The first-use start asked by `callers` threads at once; each prints "role start <i>: record "
// and the record's address, or "role start <i>: error " and the failure. With
// --end-runtime-first=1 the process's runtime is ended before, so the start cannot spawn its
// tasks. False when any caller failed.
template <class Launcher>
bool start_concurrently(int callers) {
    int end_first = 0;
    if (parse_argument("end-runtime-first", end_first) && end_first == 1)
        (void)vizuzaror_future_running::ConstRunTimeNative::take_wait_on_future();
    std::vector<std::string> outcomes(static_cast<std::size_t>(callers));
    {
        std::vector<std::jthread> threads;
        for (auto& outcome : outcomes)
            threads.emplace_back([&outcome] {
                const auto record =
                    TraitWebSocketSenderReceiver<Launcher>::once_cell_category_client();
                std::ostringstream text;
                if (record)
                    text << "record " << static_cast<const void*>(record->get());
                else
                    text << "error " << record.error().compact();
                outcome = text.str();
            });
    }
    bool all = true;
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        print_line("role start " + std::to_string(i) + ": " + outcomes[i] + "\n");
        all = all && outcomes[i].starts_with("record ");
    }
    return all;
}

template <class Launcher>
int run_role() {
    int callers = 0;
    if (parse_argument("start-callers", callers) && callers > 0 &&
        !start_concurrently<Launcher>(callers))
        return 1;
    const auto record = TraitWebSocketSenderReceiver<Launcher>::once_cell_category_client();
    if (!record) {
        print_line("hub-role-host: " + record.error().detailed() + "\n");
        return 1;
    }
    const auto text = vizuzaror_future_running::ConstRunTimeNative::block_on_future<std::string>(
        vizuzaror_base::box_future(started_text(**record)));
    if (!text) {
        print_line("hub-role-host: " + text.error().detailed() + "\n");
        return 1;
    }
    print_line(*text);
    hub_role_host::run_online_check(**record);
    int list_child = 0;
    if (parse_argument("list-child-descriptors", list_child) && list_child == 1) {
        std::string line;
        std::getline(std::cin, line);
        list_child_descriptors();
    }
    if constexpr (std::is_same_v<Launcher, WebSocketLauncherServiceManager>)
        hub_role_host::run_typed_requests();
    int to_page = 0;
    if constexpr (std::is_same_v<Launcher, WebSocketLauncherEngineLive>) {
        if (parse_argument("send-to-page", to_page) && to_page > 0) {
            std::string line;
            std::getline(std::cin, line);
            (void)vizuzaror_future_running::ConstRunTimeNative::block_on_future<void>(
                vizuzaror_base::box_future(send_to_page(**record, to_page)));
        }
        if (parse_argument("drop-to-page", to_page) && to_page > 0) {
            std::string line;
            std::getline(std::cin, line);
            (void)vizuzaror_future_running::ConstRunTimeNative::block_on_future<void>(
                vizuzaror_base::box_future(drop_to_page(**record, to_page)));
        }
    }
    // The role's connection loop never ends, so this waits until the process is killed.
    (void)vizuzaror_future_running::ConstRunTime10::only_wait_on_10();
    return 0;
}

}  // namespace

int main() {
    int role = -1;
    (void)parse_argument("role", role);
    switch (role) {
        case WebSocketLauncherEngineLive::kClientType:
            return run_role<WebSocketLauncherEngineLive>();
        case WebSocketLauncherRenderWebPage::kClientType:
            return run_role<WebSocketLauncherRenderWebPage>();
        case WebSocketLauncherServiceManager::kClientType:
            return run_role<WebSocketLauncherServiceManager>();
        case WebSocketLauncherUdpClient::kClientType:
            return run_role<WebSocketLauncherUdpClient>();
        default:
            print_line("hub-role-host: --role=0|1|11|12 is required\n");
            return 2;
    }
}
