// A host that reaches the command hub plug-in through its proxy stubs, as the adapters do, for
// the page scenarios (page_scenarios.js):
//   --scenario=answer   starts the live engine (13_0 prints the launch answer), waits for "go" on
//                       standard input (the page is online), then sends a Tencent display event
//                       with 12_1, a Vidoz one with 12_0 and two with 12_2, printing each answer,
//                       then one more with 12_0 whose holder it clears before the page answers;
//   --scenario=no-page  with no page online: 12_1 and 12_0 until their deadline, the client types
//                       that 12_2 refuses and accepts, the entries' own results (through the
//                       library the stubs opened) and 13_1.
// Each outcome is one line on standard output.

#include <pthread.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <future>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "opened_entry.hpp"
#include "vizuzaror_base/async/park_on_future.hpp"
#include "vizuzaror_base/files/program_input.hpp"
#include "vudo_base/plugin_entry_points.hpp"
#include "vudo_proto_helpers/trait_convert_field_data.hpp"
#include "vudo_proto_socket_bridge/wrapper_client_trait_system/live_engine_response_handler.hpp"
#include "vudo_web_socket/component_logic_web_socket_native/command_hub_jobs.hpp"

namespace {

using vizuzaror_base::CrateResult;
using vudo_proto_socket_bridge::LiveEngineResponseHandler;
using vudo_proto_socket_bridge::LiveEngineResponseHandlerHolder;
using vudo_web_socket::LiveEngineRequest;
using vudo_web_socket::LiveEngineResponse;
using vudo_web_socket::LiveEngineResponsePromise;
namespace tencent = ::vudo_google_proto::command::module_live_tencent::to_tencent_live_render::
    command_to_tencent_live_render;
namespace vidoz = ::vudo_google_proto::command::module_live_vidoz::to_vidoz_live_render::
    command_to_vidoz_live_render;

void print_line(const std::string& text) {
    const std::string line = text + "\n";
    (void)!::write(STDOUT_FILENO, line.data(), line.size());
}

std::optional<LiveEngineRequest> tencent_display(const std::string& text) {
    tencent::command_to_tencent_live_render_request::to_tencent_render_request_either_data::
        RDisplayMessage10Request event;
    event.value.display_message = text;
    tencent::CommandToTencentLiveRenderRequest request;
    request.to_tencent_render_request_either_data = std::move(event);
    auto wrapped = vudo_proto_helpers::from_data_field_value<LiveEngineRequest>(request);
    if (!wrapped) return std::nullopt;
    return std::move(*wrapped);
}

std::optional<LiveEngineRequest> vidoz_display(const std::string& text) {
    vidoz::command_to_vidoz_live_render_request::to_render_vidoz_request_either_data::
        RDisplayMessage10Request event;
    event.value.display_message = text;
    vidoz::CommandToVidozLiveRenderRequest request;
    request.to_render_vidoz_request_either_data = std::move(event);
    auto wrapped = vudo_proto_helpers::from_data_field_value<LiveEngineRequest>(request);
    if (!wrapped) return std::nullopt;
    return std::move(*wrapped);
}

std::string answer_text(const LiveEngineResponse& response) { return response.debug_text(false); }

std::string thread_name() {
    char name[32] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    return name;
}

// A handler that hands its call over to the waiting host thread.
std::shared_ptr<LiveEngineResponseHandlerHolder> handing_over(
    std::shared_ptr<std::promise<std::string>> handed) {
    auto holder = std::make_shared<LiveEngineResponseHandlerHolder>();
    holder->swap_object(std::make_shared<LiveEngineResponseHandler>(
        LiveEngineResponseHandler{[handed](LiveEngineResponse response) -> CrateResult<void> {
            handed->set_value("thread " + thread_name() + ": " + answer_text(response));
            return {};
        }}));
    return holder;
}

std::string promised_outcome(std::optional<LiveEngineResponsePromise>& slot) {
    if (!slot) return "no promise";
    auto answer = vizuzaror_base::park_on_future(std::move(*slot));
    return answer ? answer_text(*answer) : "error: " + answer.error().detailed();
}

int answer_scenario() {
    print_line("13_0 proxy: " +
               std::to_string(plugin_r_command_hub_13_0_live_engine_check_self_online()));
    std::string go;
    if (!std::getline(std::cin, go)) return 1;

    auto blocking_request = tencent_display("tencent event");
    std::optional<LiveEngineResponse> blocking_answer;
    plugin_r_command_hub_12_1_launch_wrapped_request_live_engine_blocking(&blocking_request, 1,
                                                                          &blocking_answer);
    print_line(
        "12_1 answer: " + (blocking_answer ? answer_text(*blocking_answer) : std::string("empty")) +
        ", request slot empty: " + std::to_string(!blocking_request.has_value()));

    auto handed = std::make_shared<std::promise<std::string>>();
    auto called = handed->get_future();
    const auto holder = handing_over(handed);
    auto callback_request = vidoz_display("vidoz event");
    plugin_r_command_hub_12_0_launch_wrapped_request_live_engine_callback(&callback_request, 1,
                                                                          &holder);
    print_line("12_0 handler on " + called.get() + ", main thread " + thread_name());

    auto first = tencent_display("promised first");
    auto second = tencent_display("promised second");
    std::optional<LiveEngineResponsePromise> first_slot, second_slot;
    plugin_r_command_hub_12_2_launch_wrapped_request_live_engine_promised(&first, 1, &first_slot);
    plugin_r_command_hub_12_2_launch_wrapped_request_live_engine_promised(&second, 1, &second_slot);
    print_line("12_2 first: " + promised_outcome(first_slot));
    print_line("12_2 second: " + promised_outcome(second_slot));

    // A holder cleared before the answer: the answer is dropped and the holder's error logged.
    auto dropped = std::make_shared<std::promise<std::string>>();
    const auto cleared = handing_over(dropped);
    auto late_request = vidoz_display("cleared holder");
    plugin_r_command_hub_12_0_launch_wrapped_request_live_engine_callback(&late_request, 1,
                                                                          &cleared);
    cleared->swap_object(nullptr);
    print_line("holder cleared");
    if (!std::getline(std::cin, go)) return 1;
    while (cleared.use_count() > 1) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    print_line("cleared holder released, handler called: " +
               std::to_string(dropped->get_future().wait_for(std::chrono::seconds(0)) ==
                              std::future_status::ready));
    return 0;
}

// The entries' own results for a request to the type: 12_0, 12_1 and 12_2 in turn, each with
// whether the request slot was left empty.
std::string entry_results(std::int32_t type) {
    using Form = std::int32_t(void*, std::int32_t, void*);
    using CallbackForm = std::int32_t(void*, std::int32_t, const void*);
    auto* callback = opened_entry<CallbackForm>(
        "plugin_c_command_hub_12_0_launch_wrapped_request_live_engine_callback");
    auto* blocking =
        opened_entry<Form>("plugin_c_command_hub_12_1_launch_wrapped_request_live_engine_blocking");
    auto* promised =
        opened_entry<Form>("plugin_c_command_hub_12_2_launch_wrapped_request_live_engine_promised");
    if (!callback || !blocking || !promised) return "entries not found";
    const auto holder = handing_over(std::make_shared<std::promise<std::string>>());
    std::optional<LiveEngineResponse> answer;
    std::optional<LiveEngineResponsePromise> promise;
    std::string text;
    auto request = tencent_display("direct");
    const std::int32_t called = callback(&request, type, &holder);
    text += std::to_string(called) + " " + std::to_string(!request.has_value()) + ", ";
    request = tencent_display("direct");
    const std::int32_t blocked = blocking(&request, type, &answer);
    text += std::to_string(blocked) + " " + std::to_string(!request.has_value()) + " " +
            std::to_string(!answer.has_value()) + ", ";
    request = tencent_display("direct");
    const std::int32_t promised_result = promised(&request, type, &promise);
    text += std::to_string(promised_result) + " " + std::to_string(!request.has_value()) + " " +
            std::to_string(promise.has_value());
    return text;
}

int no_page_scenario() {
    auto blocking_request = tencent_display("nobody");
    std::optional<LiveEngineResponse> blocking_answer;
    plugin_r_command_hub_12_1_launch_wrapped_request_live_engine_blocking(&blocking_request, 1,
                                                                          &blocking_answer);
    print_line("12_1 answer empty: " + std::to_string(!blocking_answer.has_value()) +
               ", request slot empty: " + std::to_string(!blocking_request.has_value()));

    auto handed = std::make_shared<std::promise<std::string>>();
    auto holder = handing_over(handed);
    auto callback_request = vidoz_display("nobody");
    plugin_r_command_hub_12_0_launch_wrapped_request_live_engine_callback(&callback_request, 1,
                                                                          &holder);
    // The task keeps its own reference until it ends at the deadline.
    while (holder.use_count() > 1) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    print_line("12_0 holder released, handler called: " +
               std::to_string(handed->get_future().wait_for(std::chrono::seconds(0)) ==
                              std::future_status::ready));

    for (const std::int32_t type :
         {3, 5, 13, 99, 101, 199, 202, -1, -100, 0, 1, 2, 4, 11, 12, 100, 200, 201}) {
        auto request = tencent_display("typed");
        std::optional<LiveEngineResponsePromise> slot;
        plugin_r_command_hub_12_2_launch_wrapped_request_live_engine_promised(&request, type,
                                                                              &slot);
        print_line("12_2 type " + std::to_string(type) + ": promise " +
                   std::to_string(slot.has_value()) + ", request slot empty " +
                   std::to_string(!request.has_value()));
    }

    print_line("entries for type 3: " + entry_results(3));
    print_line("entries for type 1: " + entry_results(1));

    std::optional<vudo_web_socket::OnlinePromise> online;
    const std::int32_t called =
        plugin_r_command_hub_13_1_video_render_web_page_check_self_online_future(&online);
    print_line("13_1 proxy: " + std::to_string(called) +
               ", promise: " + std::to_string(online.has_value()));
    return 0;
}

int scenario_result() {
    const auto scenario = vizuzaror_base::ProgramInput::filter_from_input_prefix("scenario");
    if (scenario && *scenario == "answer") return answer_scenario();
    if (scenario && *scenario == "no-page") return no_page_scenario();
    print_line("command-hub-page-host: --scenario=answer|no-page is required");
    return 2;
}

}  // namespace

int main() {
    const int result = scenario_result();
    // The plug-in's runtime workers may still run (the render page's client goes on trying its
    // hub): the process leaves without destroying statics that they use, as engine-host does.
    std::fflush(nullptr);
    _exit(result);
}
