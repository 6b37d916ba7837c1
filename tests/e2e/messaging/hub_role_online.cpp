#include "hub_role_online.hpp"

#include <unistd.h>

#include <charconv>
#include <cstdint>
#include <iostream>
#include <optional>
#include <string>

#include "vizuzaror_base/files/program_input.hpp"
#include "vizuzaror_future_running/const_run_time_native.hpp"
#include "vudo_web_socket/component_logic_web_socket_native/online_check.hpp"

namespace hub_role_host {

namespace {

using namespace vudo_web_socket;
using vizuzaror_base::CrateResult;
using vizuzaror_base::Task;

std::optional<std::int64_t> number_argument(std::string_view key) {
    const auto text = vizuzaror_base::ProgramInput::filter_from_input_prefix(key);
    if (!text) return std::nullopt;
    std::int64_t out = 0;
    const auto parsed = std::from_chars(text->data(), text->data() + text->size(), out);
    if (parsed.ec != std::errc() || parsed.ptr != text->data() + text->size()) return std::nullopt;
    return out;
}

template <class Launcher>
Task<CrateResult<std::string>> online_text(Launcher record, std::int32_t target,
                                           std::optional<std::int64_t> limit) {
    CrateResult<ToServer10OnlineResponse> checked;
    if (limit) {
        checked = co_await check_target_client_type_connected_limited(
            std::move(record), target,
            vizuzaror_future_running::RetryTimeLimitSec{static_cast<std::uint64_t>(*limit)});
    } else {
        checked = co_await TraitWebSocketSenderReceiver<
            Launcher>::check_only_target_client_type_connected(std::move(record), target);
    }
    co_return checked ? "check online: " + checked->debug_render(false) + "\n"
                      : "check online error: " + checked.error().detailed() + "\n";
}

}  // namespace

template <class Launcher>
void run_online_check(const Launcher& record) {
    const auto target = number_argument("check-online");
    if (!target) return;
    std::string line;
    std::getline(std::cin, line);
    const auto text = vizuzaror_future_running::ConstRunTimeNative::block_on_future<std::string>(
        vizuzaror_base::box_future(online_text(record, static_cast<std::int32_t>(*target),
                                               number_argument("check-online-time-limit"))));
    const std::string out = text ? *text : "check online error: " + text.error().detailed() + "\n";
    (void)!::write(STDOUT_FILENO, out.data(), out.size());
}

template void run_online_check(const WebSocketLauncherEngineLive&);
template void run_online_check(const WebSocketLauncherRenderWebPage&);
template void run_online_check(const WebSocketLauncherServiceManager&);
template void run_online_check(const WebSocketLauncherUdpClient&);

}  // namespace hub_role_host
