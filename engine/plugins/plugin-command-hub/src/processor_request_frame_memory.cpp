#include "processor_request_frame_memory.hpp"

#include <span>
#include <string>
#include <vector>

#include "vizuzaror_base/texts/message_text.hpp"
#include "vudo_base/entry_body.hpp"
#include "vudo_base/set_proto_closure.hpp"

namespace command_hub {

namespace {

namespace client_ns =
    ::vudo_google_proto::command::module_live_custom_private::to_shared_memory_client;
namespace request_ns = shared_memory_client::command_to_shared_memory_client_request::
    to_shared_memory_client_request_either_data;
namespace response_ns = shared_memory_client::command_to_shared_memory_client_response::
    to_shared_memory_client_response_either_data;
namespace debug_ns = client_ns::to_shared_memory_10_debug_message::
    to_shared_memory10_debug_message_response::to_shared_memory_response_either_state_data_10;
namespace alloc_ns = client_ns::to_shared_memory_11_alloc_shared_memory::
    to_shared_memory11_alloc_shared_memory_response::to_shared_memory_response_either_state_data_11;
namespace remove_ns = client_ns::to_shared_memory_12_remove_shared_memory::
    to_shared_memory12_remove_shared_memory_response::
        to_shared_memory_response_either_state_data_12;
namespace capture_ns = client_ns::to_shared_memory_13_capture_frame_to_png_buffer::
    to_shared_memory13_capture_frame_to_png_buffer_response::
        to_shared_memory_response_either_state_data_13;
namespace element_ns =
    ::vudo_google_proto::business::shared_memory_proto::image_png_buffer_array_with_ident::
        image_png_buffer_array_with_ident::image_png_buffer_with_ident_element;

using Response = shared_memory_client::CommandToSharedMemoryClientResponse;
using AllocResult = ::vudo_google_proto::business::shared_memory_proto::shared_memory_alloc_result::
    SharedMemoryAllocResult;
using Element =
    ::vudo_google_proto::business::shared_memory_proto::image_png_buffer_array_with_ident::
        image_png_buffer_array_with_ident::ImagePngBufferWithIdentElement;
using CaptureRequest = client_ns::to_shared_memory_13_capture_frame_to_png_buffer::
    ToSharedMemory13CaptureFrameToPngBufferRequest;

// A frame store answer decoded into its message; `delivered` only when it decoded.
template <class M>
struct ReplyInto {
    M message{};
    bool delivered = false;

    static std::int32_t set(void* ctx, const std::uint8_t* data, std::size_t len) {
        auto* into = static_cast<ReplyInto*>(ctx);
        const std::int32_t code = vudo_base::set_proto_closure<M>(&into->message, data, len);
        into->delivered = code == 0;
        return code;
    }
};

// The stub's result, or -1 when the entry ran without a decoded answer.
template <class M>
std::int32_t answered(std::int32_t called, const ReplyInto<M>& into) {
    return called != 0 ? called : (into.delivered ? 0 : -1);
}

Response debug_response(
    const client_ns::to_shared_memory_10_debug_message::ToSharedMemory10DebugMessageRequest&
        request) {
    debug_ns::SuccessSharedMemory10Response success;
    if (request.debug_message_input)
        success.value.debug_message_append =
            "native_memory_client append message: " + *request.debug_message_input;
    response_ns::ADebugMessage10Response answer;
    answer.value.to_shared_memory_response_either_state_data_10 = std::move(success);
    Response response;
    response.to_shared_memory_client_response_either_data = std::move(answer);
    return response;
}

Response alloc_response(const request_ns::AAllocSharedMemory11Request& request) {
    const auto ident = request.value.shared_memory_field.encode_to_vec();
    ReplyInto<AllocResult> into;
    const std::int32_t code =
        answered(plugin_r_frame_store_12_0_shared_memory_writer_insert(
                     ident.data(), ident.size(), &into, &ReplyInto<AllocResult>::set),
                 into);
    response_ns::AAllocSharedMemory11Response answer;
    if (code == 0) {
        answer.value.to_shared_memory_response_either_state_data_11 =
            alloc_ns::SuccessSharedMemory11Response{{std::move(into.message)}};
    } else {
        alloc_ns::FailedSharedMemory11Response failed;
        failed.value.error_message =
            "plugin_r_frame_store_12_0_shared_memory_writer_insert result: " + std::to_string(code);
        answer.value.to_shared_memory_response_either_state_data_11 = std::move(failed);
    }
    Response response;
    response.to_shared_memory_client_response_either_data = std::move(answer);
    return response;
}

Response remove_response(const request_ns::ARemoveSharedMemory12Request& request) {
    const auto ident = request.value.shared_memory_field.encode_to_vec();
    const std::int32_t code =
        plugin_r_frame_store_12_1_shared_memory_writer_remove(ident.data(), ident.size());
    response_ns::ARemoveSharedMemory12Response answer;
    if (code == 0) {
        answer.value.to_shared_memory_response_either_state_data_12 =
            remove_ns::SuccessSharedMemory12Response{};
    } else {
        remove_ns::FailedSharedMemory12Response failed;
        failed.value.error_message =
            "plugin_r_frame_store_12_1_shared_memory_writer_remove result: " + std::to_string(code);
        answer.value.to_shared_memory_response_either_state_data_12 = std::move(failed);
    }
    Response response;
    response.to_shared_memory_client_response_either_data = std::move(answer);
    return response;
}

Response capture_response(const request_ns::ACaptureFrameToPngBuffer13Request& request) {
    response_ns::ACaptureFrameToPngBuffer13Response answer;
    Response response;
    ReplyInto<CaptureRequest> listed;
    listed.message = request.value;
    if (listed.message.capturing_shared_memory_ident.empty()) {
        const std::int32_t code =
            answered(plugin_r_frame_store_12_5_shared_memory_writer_ident_vector_filled(
                         &listed, &ReplyInto<CaptureRequest>::set),
                     listed);
        if (code != 0) {
            capture_ns::FailedSharedMemory13Response failed;
            failed.value.error_message =
                vizuzaror_base::CrateError::from_str(
                    VIZ_POS_MSG("plugin_r_frame_store_12_5_shared_memory_writer_ident_vector_"
                                "filled error: " +
                                std::to_string(code)))
                    .detailed();
            answer.value.to_shared_memory_response_either_state_data_13 = std::move(failed);
            response.to_shared_memory_client_response_either_data = std::move(answer);
            return response;
        }
    }
    capture_ns::SuccessSharedMemory13Response success;
    for (const auto& ident : listed.message.capturing_shared_memory_ident) {
        const auto bytes = ident.encode_to_vec();
        ReplyInto<Element> into;
        const std::int32_t code =
            answered(plugin_r_frame_store_12_3_shared_memory_writer_read_data(
                         bytes.data(), bytes.size(), &into, &ReplyInto<Element>::set),
                     into);
        if (code == 0) {
            success.value.image_png_array_message.image_png_vec_result.push_back(
                std::move(into.message));
            continue;
        }
        const std::string text =
            "plugin_r_frame_store_12_3_shared_memory_writer_read_data error: " +
            std::to_string(code) + ", ident: " + ident.debug_render(true);
        Element failed;
        failed.current_shared_memory_ident = ident;
        failed.image_png_response_either_deprecated_data =
            element_ns::image_png_response_either_deprecated_data::ErrorMessageDeprecated{text};
        failed.image_png_response_either_data =
            element_ns::image_png_response_either_data::ErrorMessage{text};
        success.value.image_png_array_message.image_png_vec_result.push_back(std::move(failed));
    }
    answer.value.to_shared_memory_response_either_state_data_13 = std::move(success);
    response.to_shared_memory_client_response_either_data = std::move(answer);
    return response;
}

constexpr vudo_base::EntryBody kFrameMemoryEntry(
    "plugin_g_command_hub_11_0 process_to_native_memory_client_request error: ");

}  // namespace

vizuzaror_base::CrateResult<Response> ProcessorRequestFrameMemory::receive_to_frame_memory_request(
    const shared_memory_client::CommandToSharedMemoryClientRequest& request) {
    const auto& command = request.to_shared_memory_client_request_either_data;
    if (!command)
        return std::unexpected(vizuzaror_base::CrateError::from_str(
            VIZ_POS_MSG("CommandToSharedMemoryClientRequest value_unwrap_position is empty")));
    switch (command->index()) {
        case 0:
            return debug_response(std::get<request_ns::ADebugMessage10Request>(*command).value);
        case 1:
            return alloc_response(std::get<request_ns::AAllocSharedMemory11Request>(*command));
        case 2:
            return remove_response(std::get<request_ns::ARemoveSharedMemory12Request>(*command));
        default:
            return capture_response(
                std::get<request_ns::ACaptureFrameToPngBuffer13Request>(*command));
    }
}

}  // namespace command_hub

std::int32_t plugin_g_command_hub_11_0_process_to_native_memory_client_request
VUDO_PLUGIN_PARAMS(VUDO_PLUGIN_FORM_REQUEST_WITH_REPLY) {
    using command_hub::kFrameMemoryEntry;
    return kFrameMemoryEntry.guarded([&] {
        if (!request && request_len != 0) return kFrameMemoryEntry.failed_null("request");
        if (!reply) return kFrameMemoryEntry.failed_null("reply");
        auto decoded = vizuzaror_base::proto_from_buffer_vector<
            command_hub::shared_memory_client::CommandToSharedMemoryClientRequest>(
            std::span<const std::uint8_t>(request, request ? request_len : 0));
        if (!decoded) return kFrameMemoryEntry.failed(decoded.error());
        auto response =
            command_hub::ProcessorRequestFrameMemory::receive_to_frame_memory_request(*decoded);
        if (!response) return kFrameMemoryEntry.failed(response.error());
        const std::vector<std::uint8_t> bytes = response->encode_to_vec();
        const std::int32_t code = reply(ctx, bytes.data(), bytes.size());
        if (code == 0) return 0;
        return kFrameMemoryEntry.failed(vizuzaror_base::CrateError::from_str(
            VIZ_POS_MSG("i_set_proto_closure error: " + std::to_string(code))));
    });
}
