// Command 10: the build information of this library, as entry 40_2 answers it.

#include <fmt/format.h>

#include "tencent_answers.hpp"
#include "tencent_rtc_engine.hpp"
#include "trtc_adapter_entries.hpp"
#include "vudo_base/set_proto_closure.hpp"
#include "vudo_proto_helpers/build_target_info.hpp"

namespace trtc_adapter {

namespace tencent_command_10 {
namespace {

using vudo_base::set_proto_closure;

using Response10 = ToTencentLive10GetVersionResponse;
// Tells answer_success and answer_failed which field of the response to fill.
constexpr auto kEither10 = &Response10::to_tencent_live_response_either_state_data_10;

}  // namespace
}  // namespace tencent_command_10

ToTencentLive10GetVersionResponse TencentRtcEngine::c_tencent_10_get_version(
    const ToTencentLive10GetVersionRequest&) {
    using namespace tencent_command_10;
    Response10 response;
    // The reference points into the response, so the entry below writes the build information
    // directly into the answer.
    auto& success = answer_success(response, kEither10);
    // The destination and the closure's type argument must change together, since the destination
    // may cross the entry as an untyped pointer.
    const std::int32_t code = plugin_g_trtc_adapter_40_2_get_build_info_with_proto(
        &success.proto_build_info, &set_proto_closure<vudo_proto_helpers::ProtoBuildTargetInfo>);
    // A failure is returned as a separate answer, and the success prepared above is dropped.
    if (code != 0)
        return answer_failed(
            kEither10,
            fmt::format("plugin_g_trtc_adapter_40_2_get_build_info_with_proto err: {}", code));
    return response;
}

}  // namespace trtc_adapter
