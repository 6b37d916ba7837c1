// Command 11 (deprecated form): command 26, then command 25 expanding the new root by the
// requested number of instances.

#include <optional>
#include <string>

#include "tencent_answers.hpp"
#include "tencent_face_category.hpp"
#include "tencent_rtc_engine.hpp"

namespace trtc_adapter {

namespace to_tencent_live_response_either_state_data_26 = ::vudo_google_proto::command::
    module_live_tencent::to_tencent_live_client::to_tencent_live_26_alloc_tencent_live_engine::
        to_tencent_live26_alloc_tencent_live_engine_response::
            to_tencent_live_response_either_state_data_26;

namespace tencent_command_11 {
namespace {

using Response11 = ToTencentLive11AllocTencentLiveEngineResponse;
using Response25 = ToTencentLive25InstanceExpandResponse;
using Response26 = ToTencentLive26AllocTencentLiveEngineResponse;
// The first pointer selects the field this command answers in; the other two are used only to read
// the answers of commands 25 and 26.
constexpr auto kEither11 = &Response11::to_tencent_live_response_either_state_data_11;
constexpr auto kEither25 = &Response25::to_tencent_live_response_either_state_data_25;
constexpr auto kEither26 = &Response26::to_tencent_live_response_either_state_data_26;

// The failure text of a response that holds Failed, else none.
template <class Response, class Either>
std::optional<std::string> failure_of(const Response& response,
                                      vudo_google_proto::Optional<Either> Response::*either) {
    // The field is an optional around a variant. Both an unset field and a held success give
    // nullopt, so a result means only that Failed is present. The text is returned as an owned
    // string, which lets callers pass a temporary response.
    const auto& held = response.*either;
    using Failed = live_adapter_glue::FailedOf<Either>;
    if (held && std::holds_alternative<Failed>(*held))
        return std::get<Failed>(*held).value.debug_message;
    return std::nullopt;
}

}  // namespace
}  // namespace tencent_command_11

// Calls the handlers of commands 26 and 25 directly and turns their answers into its own. The
// order is fixed, because the expansion needs the root pointer that the allocation returns.
ToTencentLive11AllocTencentLiveEngineResponse
TencentRtcEngine::c_tencent_11_alloc_tencent_live_engine(
    const ToTencentLive11AllocTencentLiveEngineRequest& request) {
    using namespace tencent_command_11;
    // The face category is the only thing taken from this request for the allocation; the instance
    // count is left for the expansion.
    ToTencentLive26AllocTencentLiveEngineRequest alloc;
    alloc.face_category_enum = requested_face_category(request);
    const Response26 allocated = c_tencent_26_alloc_tencent_live_engine(alloc);
    // The inner command's message is passed on unchanged, so the caller reads the text of command
    // 26 inside an answer of command 11.
    if (auto failure = failure_of(allocated, kEither26))
        return answer_failed(kEither11, *std::move(failure));
    const std::uint64_t engine_pointer =
        std::get<to_tencent_live_response_either_state_data_26::SuccessTencentLive26Response>(
            *allocated.to_tencent_live_response_either_state_data_26)
            .value.engine_pointer;
    // Only an absent size is refused here. A size of 0 counts as present and goes on to command 25
    // like any other value.
    if (!request.instance_size_deprecated)
        return answer_failed(kEither11, "instance_size_deprecated empty");
    // With a requested size of 3, command 25 receives the new root's pointer and an expand_size of
    // 3.
    ToTencentLive25InstanceExpandRequest expand;
    expand.engine_pointer = engine_pointer;
    expand.emplace_instance_expand_request_10_data().expand_size =
        *request.instance_size_deprecated;
    if (auto failure = failure_of(c_tencent_25_instance_expand(expand), kEither25))
        return answer_failed(kEither11, *std::move(failure));
    Response11 response;
    // The pointer comes from command 26; of command 25's answer, only a failure is used.
    answer_success(response, kEither11).engine_pointer = engine_pointer;
    return response;
}

}  // namespace trtc_adapter
