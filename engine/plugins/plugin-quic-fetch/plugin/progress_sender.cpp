#include "progress_sender.hpp"

#include <optional>
#include <source_location>
#include <string>
#include <type_traits>
#include <utility>

#include "crab_base/context_feature_future_method.hpp"
#include "vizuzaror_base/errors/option_result.hpp"
#include "vizuzaror_base/logging/log_macros.hpp"
#include "vudo_proto_helpers/generated_type_names.hpp"
#include "vudo_proto_helpers/trait_convert_field_data.hpp"
#include "vudo_web_socket/component_web_socket_both/web_socket_client/client_web_socket_launcher_proto_client_info.hpp"

namespace quic_fetch {

namespace {

namespace bridge = vudo_proto_socket_bridge;
using vizuzaror_base::CrateResult;
using ProgressResponse = ::vudo_google_proto::command::module_native::to_udp_client::
    to_udp_client_caller_10_download_file_process::ToUdpClientCaller10DownloadFileProcessResponse;

// The requester's command set and the oneof that carries the progress in it.
template <class Set, class Member>
CrateResult<SendWrapper> wrapped_in(const ProgressRequest& progress, Member Set::*choice) {
    using Choice = typename Member::value_type;
    auto chosen = vudo_proto_helpers::from_data_field_value<Choice>(progress);
    if (!chosen) return std::unexpected(std::move(chosen).error());
    Set set;
    set.*choice = std::move(*chosen);
    return vudo_proto_helpers::from_data_field_value<SendWrapper>(set);
}

// The progress answer out of the destination's reply.
template <class Response>
CrateResult<std::monostate> progress_answered(const Response& response) {
    auto choice = [&] {
        if constexpr (std::is_same_v<Response, bridge::CommandToElectronMainResponse>)
            return response.to_electron_main_response_either_data;
        else if constexpr (std::is_same_v<Response, bridge::CommandToElectronBrowserResponse>)
            return response.to_electron_browser_response_either_data;
        else
            return response.to_service_manager_either_data_response;
    }();
    auto present = vizuzaror_base::value_unwrap_position(std::move(choice));
    if (!present) return std::unexpected(std::move(present).error());
    auto answer = vudo_proto_helpers::to_data_field_value<ProgressResponse>(*present);
    if (!answer) return std::unexpected(std::move(answer).error());
    return std::monostate{};
}

CrateResult<std::monostate> checked_answer(const ReceivedWrapper& received) {
    return std::visit(
        [](const auto& alternative) -> CrateResult<std::monostate> {
            using Response = std::decay_t<decltype(alternative.value)>;
            if constexpr (std::is_same_v<Response, bridge::CommandToServerResponse>)
                return std::unexpected(VIZ_ERR("not support server type"));
            else
                return progress_answered(alternative.value);
        },
        static_cast<const ReceivedWrapper::Variant&>(received));
}

vizuzaror_base::Task<CrateResult<ReceivedWrapper>> launched(SendWrapper request,
                                                            RequesterIdentity requester) {
    using Setting = crab_base::ContextSharedFeatureFutureMethodUsed;
    const auto client_type = static_cast<std::int32_t>(requester.m_client_type);
    const auto code = static_cast<std::int32_t>(requester.m_code.value);
    std::optional<SendWrapper> slot(std::move(request));
    if (Setting::once_cell_element_arc_default()->m_value == Setting::SyncFutureLaunchFFI) {
        std::optional<ReceivedFuture> handle;
        const std::int32_t result = plugin_g_quic_fetch_11_2_launch_request_from_udp_client_future(
            &slot, client_type, code, &handle);
        if (result != 0) co_return std::unexpected(VIZ_ERR(std::to_string(result)));
        if (!handle)
            co_return std::unexpected(vizuzaror_base::option_empty_error(
                "Option<ContextPassedFuture<CommandWrapperReceivedResponseUdpDownloader>>",
                std::source_location::current()));
        co_return co_await std::move(*handle);
    }
    std::optional<ReceivedWrapper> received;
    const std::int32_t result = plugin_g_quic_fetch_11_1_launch_request_from_udp_client_blocking(
        &slot, client_type, code, &received);
    if (result != 0)
        co_return std::unexpected(
            VIZ_ERR("plugin_g_quic_fetch_11_1_launch_request_from_udp_client_blocking error: " +
                    std::to_string(result)));
    co_return vizuzaror_base::value_unwrap_position(std::move(received));
}

}  // namespace

CrateResult<SendWrapper> outgoing_progress_request(const ProgressRequest& progress,
                                                   std::int32_t client_type) {
    switch (client_type) {
        case 4:
            return wrapped_in(
                progress,
                &bridge::CommandToElectronMainRequest::to_electron_main_request_either_data);
        case 2:
            return wrapped_in(
                progress,
                &bridge::CommandToElectronBrowserRequest::to_electron_browser_request_either_data);
        case 11:
            return wrapped_in(
                progress,
                &bridge::CommandToServiceManagerRequest::to_service_manager_either_data_request);
        default:
            return vizuzaror_base::value_unwrap_position(std::optional<SendWrapper>());
    }
}

vizuzaror_base::Task<CrateResult<std::monostate>> send_progress(ProgressRequest progress,
                                                                RequesterIdentity requester) {
    auto request =
        outgoing_progress_request(progress, static_cast<std::int32_t>(requester.m_client_type));
    if (!request) co_return std::unexpected(std::move(request).error());
    auto received = co_await launched(std::move(*request), requester);
    // The downloader's requests still waiting for a reply once this one is settled: a requester
    // that never answers must not make them pile up.
    if (const auto pending = vudo_web_socket::once_cell_receive_response<ReceivedWrapper>())
        VIZ_LOG_DEBUG("progress request settled, replies pending: {}", (*pending)->size());
    if (!received) co_return std::unexpected(std::move(received).error());
    co_return checked_answer(*received);
}

ProgressSlot progress_slot_for(RequesterIdentity requester) {
    return crab_base::ClosureWrapperAsyncMethod::closure_register_async<ProgressRequest,
                                                                        std::monostate>(
        [requester](ProgressRequest progress) {
            return send_progress(std::move(progress), requester);
        });
}

}  // namespace quic_fetch
