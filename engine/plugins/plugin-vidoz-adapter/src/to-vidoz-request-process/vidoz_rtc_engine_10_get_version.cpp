// Command 10: the build information of this library.

#include <fmt/format.h>

#include "live_adapter_glue/command_answers.hpp"
#include "vidoz_adapter_entries.hpp"
#include "vidoz_rtc_engine.hpp"
#include "vudo_base/set_proto_closure.hpp"
#include "vudo_proto_helpers/launch_types.hpp"

namespace vidoz_adapter {

ToVidoz10GetVersionResponse VidozRtcEngine::c_10_get_version(const ToVidoz10GetVersionRequest&) {
    constexpr auto kEither = &ToVidoz10GetVersionResponse::to_vidoz_response_either_state_data_10;
    ToVidoz10GetVersionResponse response;
    auto& success = live_adapter_glue::answer_success(response, kEither);
    const std::int32_t code = plugin_g_vidoz_adapter_40_2_get_build_info_with_proto(
        &success.proto_build_info,
        &vudo_base::set_proto_closure<vudo_proto_helpers::ProtoBuildTargetInfo>);
    if (code != 0)
        return live_adapter_glue::answer_failed(
            kEither,
            fmt::format("plugin_g_vidoz_adapter_40_2_get_build_info_with_proto err: {}", code));
    return response;
}

}  // namespace vidoz_adapter
