// Command 26: a new engine root, after the default OpenGL version of the requested face
// category has opened the basic window.

#include <fmt/format.h>

#include <vector>

#include "tencent_answers.hpp"
#include "tencent_face_category.hpp"
#include "tencent_live_logger.hpp"
#include "tencent_rtc_engine.hpp"
#include "trtc_adapter_entries.hpp"
#include "vudo_base/set_proto_closure.hpp"

namespace trtc_adapter {

namespace tencent_command_26 {
namespace {

using vudo_base::set_proto_closure;

using Response26 = ToTencentLive26AllocTencentLiveEngineResponse;
constexpr auto kEither26 = &Response26::to_tencent_live_response_either_state_data_26;

}  // namespace
}  // namespace tencent_command_26

ToTencentLive26AllocTencentLiveEngineResponse
TencentRtcEngine::c_tencent_26_alloc_tencent_live_engine(
    const ToTencentLive26AllocTencentLiveEngineRequest& request) {
    using namespace tencent_command_26;
    std::lock_guard guard(m_instance_container_lock);
    const std::int32_t category = requested_face_category(request).value_or(kCategoryProtoFaceU);
    OpenGlFaceGenericVersion version;
    const std::int32_t code = plugin_g_trtc_adapter_45_1_default_version_config(
        &version, category, &set_proto_closure<OpenGlFaceGenericVersion>);
    if (code != 0) {
        std::string text =
            fmt::format("plugin_g_trtc_adapter_45_1_default_version_config err: {}", code);
        TencentLiveLogger::print_tencent_log_string_error(text);
        return answer_failed(kEither26, std::move(text));
    }
    TencentLiveLogger::print_tencent_log_string_info(
        fmt::format("FaceVersionConfig tencent: {}", version.debug_text()));
    const std::vector<std::uint8_t> encoded = version.encode_to_vec();
    const std::int32_t window =
        plugin_g_trtc_adapter_45_0_create_basic_window(encoded.data(), encoded.size());
    TencentLiveLogger::print_tencent_log_string_info(
        fmt::format("c_tencent_26_alloc_tencent_live_engine init_basic_result: {}", window));
    auto* root = new TencentRtcEngine();  // lives until the process ends
    Response26 response;
    answer_success(response, kEither26).engine_pointer = reinterpret_cast<std::uintptr_t>(root);
    return response;
}

}  // namespace trtc_adapter
