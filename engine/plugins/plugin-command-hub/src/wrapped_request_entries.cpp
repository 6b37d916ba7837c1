#include "wrapped_request_entries.hpp"

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "vizuzaror_base/errors/option_result.hpp"
#include "vizuzaror_future_running/const_run_time_native.hpp"
#include "vudo_base/entry_body.hpp"
#include "vudo_google_proto/type_facts.hpp"
#include "vudo_proto_socket_bridge/wrapper_client_trait_system/live_engine_response_handler.hpp"
#include "vudo_web_socket/component_logic_web_socket_native/command_hub_jobs.hpp"

namespace {

using vizuzaror_base::CrateResult;
using vudo_proto_socket_bridge::LiveEngineResponseHandlerHolder;
using vudo_web_socket::CommandHubJobs;
using vudo_web_socket::LiveEngineRequest;
using vudo_web_socket::LiveEngineResponse;
using ClientType =
    ::vudo_google_proto::web_socket::proto_client_info::proto_client_info::ProtoClientType;

constexpr vudo_base::EntryBody kCallbackEntry(
    "plugin_g_command_hub_12_0_launch_wrapped_request_live_engine_callback error: ");
constexpr vudo_base::EntryBody kBlockingEntry(
    "plugin_g_command_hub_12_1_launch_wrapped_request_live_engine_blocking error: ");
constexpr vudo_base::EntryBody kPromisedEntry(
    "plugin_g_command_hub_12_2_launch_wrapped_request_live_engine_promised error: ");

// The request out of the caller's optional (left empty), for a declared client type.
CrateResult<LiveEngineRequest> take_request(void* request_slot, std::int32_t target_client_type) {
    auto* slot = static_cast<std::optional<LiveEngineRequest>*>(request_slot);
    std::optional<LiveEngineRequest> taken;
    if (slot) taken.swap(*slot);
    auto request = vizuzaror_base::value_unwrap_position(std::move(taken));
    if (!request) return std::unexpected(std::move(request).error());
    if (!::vudo_google_proto::enum_from_i32<ClientType>(target_client_type))
        return std::unexpected(
            VIZ_ERR("ProtoClientType error: " + std::to_string(target_client_type)));
    return std::move(*request);
}

// The callback form's task: the reply goes to whatever handler the holder holds by then.
vizuzaror_base::Task<CrateResult<void>> answer_to_handler(
    LiveEngineRequest request, std::int32_t target_client_type,
    std::shared_ptr<LiveEngineResponseHandlerHolder> holder) {
    auto response = co_await CommandHubJobs::live_engine_request_within_deadline(
        std::move(request), target_client_type);
    if (!response) co_return std::unexpected(std::move(response).error());
    const auto handler = holder->object();
    if (!handler) co_return std::unexpected(handler.error());
    // A handler without a callable reads as an empty holder, never as a throwing call.
    if (!(*handler)->m_handle)
        co_return std::unexpected(LiveEngineResponseHandlerHolder::null_error());
    co_return (*handler)->m_handle(std::move(*response));
}

}  // namespace

std::int32_t plugin_g_command_hub_12_0_launch_wrapped_request_live_engine_callback(
    void* request_slot, std::int32_t target_client_type, const void* handler) {
    return kCallbackEntry.guarded([&] {
        auto request = take_request(request_slot, target_client_type);
        if (!request) return kCallbackEntry.failed(request.error());
        const auto* shared =
            static_cast<const std::shared_ptr<LiveEngineResponseHandlerHolder>*>(handler);
        if (!shared || !*shared) return kCallbackEntry.failed_null("handler");
        auto spawned = vizuzaror_future_running::ConstRunTimeNative::spawn_future_result(
            vizuzaror_base::box_future(
                answer_to_handler(std::move(*request), target_client_type, *shared)));
        return spawned ? 0 : kCallbackEntry.failed(spawned.error());
    });
}

std::int32_t plugin_g_command_hub_12_1_launch_wrapped_request_live_engine_blocking(
    void* request_slot, std::int32_t target_client_type, void* response_slot) {
    return kBlockingEntry.guarded([&] {
        auto request = take_request(request_slot, target_client_type);
        if (!request) return kBlockingEntry.failed(request.error());
        auto* slot = static_cast<std::optional<LiveEngineResponse>*>(response_slot);
        if (!slot) return kBlockingEntry.failed_null("response_slot");
        auto response =
            vudo_base::block_on_task(CommandHubJobs::live_engine_request_within_deadline(
                std::move(*request), target_client_type));
        if (!response) return kBlockingEntry.failed(response.error());
        slot->reset();
        slot->emplace(std::move(*response));
        return 0;
    });
}

std::int32_t plugin_g_command_hub_12_2_launch_wrapped_request_live_engine_promised(
    void* request_slot, std::int32_t target_client_type, void* response_slot) {
    return kPromisedEntry.guarded([&] {
        auto request = take_request(request_slot, target_client_type);
        if (!request) return kPromisedEntry.failed(request.error());
        auto* slot =
            static_cast<std::optional<vudo_web_socket::LiveEngineResponsePromise>*>(response_slot);
        if (!slot) return kPromisedEntry.failed_null("response_slot");
        slot->reset();
        slot->emplace(
            CommandHubJobs::start_promised_request_job(std::move(*request), target_client_type));
        return 0;
    });
}
