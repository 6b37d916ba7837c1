#include "vudo_web_socket/component_logic_web_socket_native/typed_request_ffi.hpp"

#include <source_location>
#include <string>
#include <utility>

#include "crab_base/context_feature_future_method.hpp"
#include "vizuzaror_base/errors/option_result.hpp"
#include "vudo_base/plugin_entry_points.hpp"
#include "vudo_proto_helpers/trait_convert_field_data.hpp"

namespace vudo_web_socket {

namespace {
vizuzaror_base::CrateError launch_error(const crab_base::ContextSharedFeatureFutureMethodUsed& used,
                                        std::int32_t result) {
    return VIZ_ERR(used.to_console_argument_value() + " error: " + std::to_string(result));
}
}  // namespace

template <class Wrapper>
std::int32_t TraitSendBasicRequestFFIWithWrapper<Wrapper>::launch_for_response_blocking_ffi(
    std::optional<SendWrapper>* request, std::int32_t target_client_type, std::int32_t /*code*/,
    std::optional<ReceivedWrapper>* response) {
    return plugin_r_service_keeper_11_3_launch_wrapped_request_blocking(request, target_client_type,
                                                                        response);
}

template <class Wrapper>
std::int32_t TraitSendBasicRequestFFIWithWrapper<Wrapper>::launch_for_response_future_ffi(
    std::optional<SendWrapper>* request, std::int32_t target_client_type, std::int32_t /*code*/,
    std::optional<ReceivedFuture>* response) {
    return plugin_r_service_keeper_11_2_launch_wrapped_request_future(request, target_client_type,
                                                                      response);
}

template <class Wrapper>
auto TraitSendBasicRequestFFIWithWrapper<Wrapper>::command_convert_to_wrapped_request(
    typename Typed::SetRequest request) -> vizuzaror_base::CrateResult<SendWrapper> {
    return vudo_proto_helpers::from_data_field_value<SendWrapper>(request);
}

template <class Wrapper>
auto TraitSendBasicRequestFFIWithWrapper<Wrapper>::command_convert_from_wrapped_response(
    ReceivedWrapper response) -> vizuzaror_base::CrateResult<typename Typed::SetResponse> {
    return vudo_proto_helpers::to_data_field_value<typename Typed::SetResponse>(response);
}

template <class Wrapper>
auto TraitSendBasicRequestFFIWithWrapper<Wrapper>::request_native_for_response(Wrapper wrapper)
    -> vizuzaror_base::Task<vizuzaror_base::CrateResult<typename Typed::Success>> {
    using Setting = crab_base::ContextSharedFeatureFutureMethodUsed;
    auto set = co_await Typed::into_command_request(std::move(wrapper));
    if (!set) co_return std::unexpected(std::move(set).error());
    auto wrapped = command_convert_to_wrapped_request(std::move(*set));
    if (!wrapped) co_return std::unexpected(std::move(wrapped).error());
    const auto setting = Setting::once_cell_element_arc_default();
    std::optional<SendWrapper> request(std::move(*wrapped));
    std::optional<ReceivedWrapper> received;
    if (setting->m_value == Setting::SyncFutureLaunchFFI) {
        std::optional<ReceivedFuture> handle;
        const std::int32_t result =
            launch_for_response_future_ffi(&request, Typed::kTargetClientType, 3, &handle);
        if (result != 0) co_return std::unexpected(launch_error(*setting, result));
        if (!handle)
            co_return std::unexpected(vizuzaror_base::option_empty_error(
                "Option<ContextPassedFuture<CommandWrapperReceivedResponseServiceManager>>",
                std::source_location::current()));
        auto answer = co_await std::move(*handle);
        if (!answer) co_return std::unexpected(std::move(answer).error());
        received = std::move(*answer);
    } else {
        const std::int32_t result =
            launch_for_response_blocking_ffi(&request, Typed::kTargetClientType, 3, &received);
        if (result != 0) co_return std::unexpected(launch_error(*setting, result));
    }
    auto response = vizuzaror_base::value_unwrap_position(std::move(received));
    if (!response) co_return std::unexpected(std::move(response).error());
    auto set_response = command_convert_from_wrapped_response(std::move(*response));
    if (!set_response) co_return std::unexpected(std::move(set_response).error());
    co_return co_await Typed::from_command_response(std::move(*set_response));
}

// NOLINTBEGIN(bugprone-macro-parentheses)
#define VUDO_TYPED_REQUEST(space, request, success, command_response, state, set, target) \
    template struct TraitSendBasicRequestFFIWithWrapper<RequestLauncherBasicWrapper<      \
        vudo_proto_socket_bridge::proto_command::module_native::space::request,           \
        vudo_proto_socket_bridge::proto_command::module_native::space::success>>;
// NOLINTEND(bugprone-macro-parentheses)
#include "vudo_web_socket/component_logic_web_socket_native/typed_request_table.def"
#undef VUDO_TYPED_REQUEST

}  // namespace vudo_web_socket
