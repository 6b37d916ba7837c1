// Commands 15, 16 and 17: each is converted by field number into the command hub's
// shared-memory command (alternatives 11, 12, 13), sent through 12_5, and the hub's answer is
// converted back. An allocation for a remote user then registers that user's render callback.

#include <fmt/format.h>

#include <string_view>

#include "live_adapter_glue/copy_different_proto.hpp"
#include "proto_google_orrin/command/module_live_custom_private/to_shared_memory_client/command_to_shared_memory_client.msg.hpp"
#include "tencent_answers.hpp"
#include "tencent_rtc_engine.hpp"
#include "tencent_rtc_inner_engine.hpp"
#include "tencent_video_render_observer.hpp"
#include "trtc_adapter_forwarders.hpp"
#include "vudo_base/set_proto_closure.hpp"

namespace trtc_adapter {

namespace tencent_shared_memory_either_data_type =
    ::vudo_google_proto::generic_shared::defined_ident::proto_shared_memory_ident::
        proto_shared_memory_ident::tencent_memory_info::tencent_shared_memory_either_data_type;

namespace {

using live_adapter_glue::copy_different_proto;
namespace shared_memory_client =
    ::vudo_google_proto::command::module_live_custom_private::to_shared_memory_client;
using CommandToSharedMemoryClientRequest =
    shared_memory_client::command_to_shared_memory_client::CommandToSharedMemoryClientRequest;
using CommandToSharedMemoryClientResponse =
    shared_memory_client::command_to_shared_memory_client::CommandToSharedMemoryClientResponse;

using Response15 = ToTencentLive15AllocSharedMemoryTencentResponse;
using Response16 = ToTencentLive16RemoveSharedMemoryTencentResponse;
using Response17 = ToTencentLive17CaptureFrameToPngBufferTencentResponse;
constexpr auto kEither15 = &Response15::to_tencent_live_response_either_state_data_15;
constexpr auto kEither16 = &Response16::to_tencent_live_response_either_state_data_16;
constexpr auto kEither17 = &Response17::to_tencent_live_response_either_state_data_17;

using HubEither = std::remove_reference_t<
    decltype(*CommandToSharedMemoryClientResponse{}.to_shared_memory_client_response_either_data)>;
template <std::size_t N>
using HubAnswer = decltype(std::variant_alternative_t<N, HubEither>::value);

// The hub's state oneof of each answer, and its name in the carried-field search.
template <class Answer>
struct HubState;
template <>
struct HubState<HubAnswer<1>> {
    static constexpr auto member = &HubAnswer<1>::to_shared_memory_response_either_state_data_11;
    static constexpr std::string_view name = "to_shared_memory_response_either_state_data_11";
    static constexpr std::string_view not_set =
        "TO_SHARED_MEMORY_RESPONSE_EITHER_STATE_DATA_11_NOT_SET err";
};
template <>
struct HubState<HubAnswer<2>> {
    static constexpr auto member = &HubAnswer<2>::to_shared_memory_response_either_state_data_12;
    static constexpr std::string_view name = "to_shared_memory_response_either_state_data_12";
    static constexpr std::string_view not_set =
        "TO_SHARED_MEMORY_RESPONSE_EITHER_STATE_DATA_12_NOT_SET err";
};
template <>
struct HubState<HubAnswer<3>> {
    static constexpr auto member = &HubAnswer<3>::to_shared_memory_response_either_state_data_13;
    static constexpr std::string_view name = "to_shared_memory_response_either_state_data_13";
    static constexpr std::string_view not_set =
        "TO_SHARED_MEMORY_RESPONSE_EITHER_STATE_DATA_13_NOT_SET err";
};

std::string conversion_failed(std::int32_t code, const std::string& source,
                              const std::string& target) {
    return fmt::format("copy_different_proto err: {}, source: {}, target: {}", code, source,
                       target);
}

// The command's response, and whether it is the hub's answer converted.
template <class Response>
struct Forwarded {
    Response response;
    bool converted = false;
};

// The shared flow of the three commands, N the hub's alternative (1 to 3 for 11 to 13);
// `fill_success` converts the hub's Success into the command's (0 or a conversion code).
template <std::size_t N, class Request, class Response, class Either, class FillSuccess>
Forwarded<Response> forward_to_hub(const Request& request,
                                   vudo_google_proto::Optional<Either> Response::*either,
                                   FillSuccess fill_success) {
    CommandToSharedMemoryClientRequest hub_request;
    auto& command = std::get<N>(
        hub_request.to_shared_memory_client_request_either_data.emplace(std::in_place_index<N>));
    const std::int32_t code = copy_different_proto(&request, &command.value);
    if (code != 0)
        return {answer_failed(
            either, conversion_failed(code, request.debug_text(), hub_request.debug_text()))};

    const std::vector<std::uint8_t> bytes = hub_request.encode_to_vec();
    CommandToSharedMemoryClientResponse reply;
    const std::int32_t result = plugin_g_trtc_adapter_12_5_shared_memory_wrapped_command(
        bytes.data(), bytes.size(), &reply,
        &vudo_base::set_proto_closure<CommandToSharedMemoryClientResponse>);
    if (result != 0)
        return {answer_failed(
            either, fmt::format("plugin_g_trtc_adapter_12_5_shared_memory_wrapped_command err: {}",
                                result))};

    // An answer the hub did not give, or gave for another command, has no state.
    using Answer = HubAnswer<N>;
    using State = HubState<Answer>;
    const auto& answered = reply.to_shared_memory_client_response_either_data;
    const bool carried =
        reply.first_unset_choice() != "to_shared_memory_client_response_either_data";
    if (!carried || !answered || answered->index() != N)
        return {answer_failed(either, std::string(State::not_set))};
    const Answer& answer = std::get<N>(*answered).value;
    const auto& state = answer.*State::member;
    if (!state || answer.first_unset_choice() == State::name)
        return {answer_failed(either, std::string(State::not_set))};

    Response response;
    std::int32_t converted = 0;
    using HubSuccess = live_adapter_glue::SuccessOf<std::decay_t<decltype(*state)>>;
    using HubFailed = live_adapter_glue::FailedOf<std::decay_t<decltype(*state)>>;
    using Failed = live_adapter_glue::FailedOf<Either>;
    if (std::holds_alternative<HubSuccess>(*state)) {
        converted =
            fill_success(std::get<HubSuccess>(*state).value, answer_success(response, either));
    } else {
        auto& failed = (response.*either).emplace(Failed{});
        converted = copy_different_proto(&std::get<HubFailed>(*state).value,
                                         &std::get<Failed>(failed).value);
    }
    if (converted != 0)
        return {answer_failed(
            either, conversion_failed(converted, reply.debug_text(), response.debug_text()))};
    return {std::move(response), true};
}

const auto kConvertSuccess = [](const auto& hub_success, auto& success) {
    return copy_different_proto(&hub_success, &success);
};
const auto kEmptySuccess = [](const auto&, auto&) { return std::int32_t{0}; };

}  // namespace

Response15 TencentRtcEngine::c_tencent_15_alloc_shared_memory_tencent(
    const ToTencentLive15AllocSharedMemoryTencentRequest& request) {
    auto [response, converted] = forward_to_hub<1>(request, kEither15, kConvertSuccess);
    if (!converted) return response;
    const auto& ident = request.shared_memory_field.shared_memory_type_either_data;
    if (!ident || ident->index() != 1) return response;
    const auto& info =
        std::get<shared_ident::shared_memory_type_either_data::TencentDataMemoryInfo>(*ident).value;
    const auto& source = info.tencent_shared_memory_either_data_type;
    if (!source || source->index() != 1) return response;
    const std::string& user =
        std::get<tencent_shared_memory_either_data_type::TencentRemoteUserIdentField>(*source)
            .value.tencent_remote_user_string_field;
    auto inner = hold_instance(request.engine_pointer, info.instance_index);
    if (!inner) return answer_failed(kEither15, inner.error());
    (*inner)->cloud()->setRemoteVideoRenderCallback(
        user.c_str(), static_cast<trtc::TRTCVideoPixelFormat>(convert_to_tencent_video_format()),
        trtc::TRTCVideoBufferType_Buffer, (*inner)->render_observer().get());
    return response;
}

Response16 TencentRtcEngine::c_tencent_16_remove_shared_memory_tencent(
    const ToTencentLive16RemoveSharedMemoryTencentRequest& request) {
    return forward_to_hub<2>(request, kEither16, kEmptySuccess).response;
}

Response17 TencentRtcEngine::c_tencent_17_capture_frame_to_png_buffer_tencent(
    const ToTencentLive17CaptureFrameToPngBufferTencentRequest& request) {
    return forward_to_hub<3>(request, kEither17, kConvertSuccess).response;
}

}  // namespace trtc_adapter
