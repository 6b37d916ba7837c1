#include "ipc_addon/collector/collector_closure_center.hpp"

#include <string>
#include <string_view>
#include <vector>

#include "ipc_addon/byte_buffer/vec_u8_buffer.hpp"
#include "vizuzaror_base/logging/log_macros.hpp"

namespace ipc_addon {

namespace {

// The slot of a request set, and its texts.
template <class Request>
struct SlotOf;

template <>
struct SlotOf<CommandToVidozRequest> {
    template <class Center>
    static auto& of(Center& center) {
        return center.m_vidoz;
    }
    static constexpr std::string_view kDefaultText =
        "default c_extern_closure_receive_to_vidoz_request, request: ";
    static constexpr std::string_view kNotSet = "c_extern_closure_receive_to_vidoz_request not set";
};

template <>
struct SlotOf<CommandToFaceNativeRequest> {
    template <class Center>
    static auto& of(Center& center) {
        return center.m_face_native;
    }
    static constexpr std::string_view kDefaultText =
        "default i_c_extern_closure_receive_to_face_native_request, request: ";
    static constexpr std::string_view kNotSet =
        "c_extern_closure_receive_to_face_native_request not set";
};

template <>
struct SlotOf<CommandToTencentLiveRequest> {
    template <class Center>
    static auto& of(Center& center) {
        return center.m_tencent_live;
    }
    static constexpr std::string_view kDefaultText =
        "default i_c_extern_closure_receive_to_tencent_live_request, request: ";
    static constexpr std::string_view kNotSet =
        "c_extern_closure_receive_to_tencent_live_request not set";
};

template <class Request, class Response>
CollectorSlot<Request, Response> default_receiver() {
    return std::make_shared<const CollectorReceiver<Request, Response>>(
        [](const Request& request) -> vizuzaror_base::CrateResult<Response> {
            VIZ_LOG_DEBUG("{}{}", SlotOf<Request>::kDefaultText, request.debug_text(false));
            return std::unexpected(VIZ_ERR(std::string(SlotOf<Request>::kNotSet)));
        });
}

}  // namespace

WebSocketCollectorClosureCenter WebSocketCollectorClosureCenter::inner_default() {
    return WebSocketCollectorClosureCenter{
        default_receiver<CommandToVidozRequest, CommandToVidozResponse>(),
        default_receiver<CommandToFaceNativeRequest, CommandToFaceNativeResponse>(),
        default_receiver<CommandToTencentLiveRequest, CommandToTencentLiveResponse>()};
}

CollectorCenterRef once_ref_cell_vidoz_client() {
    // Never destroyed: receivers may run while the process ends.
    static auto* const center = new CollectorCenterRef(
        std::make_shared<vizuzaror_base::AsyncRwLock<WebSocketCollectorClosureCenter>>(
            WebSocketCollectorClosureCenter::inner_default()));
    return *center;
}

template <class Request, class Response>
CollectorSlot<Request, Response> registered_receiver(RequestReceivedCallback callback) {
    return std::make_shared<const CollectorReceiver<Request, Response>>(
        [callback](const Request& request) -> vizuzaror_base::CrateResult<Response> {
            VIZ_LOG_DEBUG("collector: client receive: {}", request.debug_text(false));
            const std::vector<std::uint8_t> bytes = request.encode_to_vec();
            // A request without a command is length 0 with a pointer that is not read.
            static constexpr std::uint8_t kNothing = 0;
            void* handle = callback(bytes.empty() ? &kNothing : bytes.data(), bytes.size());
            if (handle == nullptr)
                return std::unexpected(VIZ_ERR("callback returned a null byte-buffer handle"));
            auto answer = VecU8Buffer::into_vec(handle);
            if (!answer) return std::unexpected(std::move(answer.error()));
            auto response = Response::decode(*answer);
            if (!response)
                return std::unexpected(VIZ_ERR(std::string(Response::kFullTypeName) +
                                               " decode error: " + response.error().detailed()));
            return response;
        });
}

template <class Request, class Response>
vizuzaror_base::Task<vizuzaror_base::CrateResult<void>> register_receiver(
    RequestReceivedCallback callback) {
    if (callback == nullptr) co_return std::unexpected(VIZ_ERR("request callback is null"));
    auto receiver = registered_receiver<Request, Response>(callback);
    const CollectorCenterRef center = once_ref_cell_vidoz_client();
    {
        auto guard = co_await center->write();
        SlotOf<Request>::of(*guard) = std::move(receiver);
    }
    VIZ_LOG_INFO("register call back: {}, {} success", Request::kStructName, Response::kStructName);
    co_return vizuzaror_base::CrateResult<void>{};
}

template <class Request, class Response>
vizuzaror_base::Task<vizuzaror_base::CrateResult<Response>> receive_request(Request request) {
    const CollectorCenterRef center = once_ref_cell_vidoz_client();
    auto guard = co_await center->read();
    const auto receiver = SlotOf<Request>::of(*guard);
    co_return (*receiver)(request);
}

// The arguments are the types of an explicit instantiation's parameter list, which parentheses
// would make an expression.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define IPC_ADDON_COLLECTOR_SET(request, response)                                    \
    template CollectorSlot<request, response> registered_receiver<request, response>( \
        RequestReceivedCallback);                                                     \
    template vizuzaror_base::Task<vizuzaror_base::CrateResult<void>>                  \
        register_receiver<request, response>(RequestReceivedCallback);                \
    template vizuzaror_base::Task<vizuzaror_base::CrateResult<response>>              \
        receive_request<request, response>(request);
// NOLINTEND(bugprone-macro-parentheses)

IPC_ADDON_COLLECTOR_SET(CommandToVidozRequest, CommandToVidozResponse)
IPC_ADDON_COLLECTOR_SET(CommandToFaceNativeRequest, CommandToFaceNativeResponse)
IPC_ADDON_COLLECTOR_SET(CommandToTencentLiveRequest, CommandToTencentLiveResponse)

#undef IPC_ADDON_COLLECTOR_SET

}  // namespace ipc_addon
