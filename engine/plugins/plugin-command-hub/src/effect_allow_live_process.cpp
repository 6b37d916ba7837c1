#include "effect_allow_live_process.hpp"

#include <array>
#include <span>
#include <string>

#include "proto_google_orrin/generic_shared/defined_ident/process_enabled_info.msg.hpp"
#include "vizuzaror_base/texts/message_text.hpp"
#include "vudo_base/entry_body.hpp"

namespace {

using ProcessEnabledInfo =
    ::vudo_google_proto::generic_shared::defined_ident::process_enabled_info::ProcessEnabledInfo;

// The live plug-ins' proxies in the order of the engine alternatives.
using LivePluginStub = VUDO_PLUGIN_FUNCTION(VUDO_PLUGIN_FORM_BYTES);
constexpr std::array<LivePluginStub*, 4> kLivePlugins = {
    &plugin_r_vidoz_adapter_20_0_allow_process_video_buffer,
    &plugin_r_trtc_adapter_20_0_allow_process_video_buffer,
    &plugin_r_live_unified_z_20_0_allow_process_video_buffer,
    &plugin_r_live_unified_v_20_0_allow_process_video_buffer,
};

constexpr vudo_base::EntryBody kAllowLiveEntry(
    "plugin_g_command_hub_10_1 effect_allow_live_process_video_buffer error: ");

}  // namespace

std::int32_t plugin_g_command_hub_10_1_effect_allow_live_process_video_buffer
VUDO_PLUGIN_PARAMS(VUDO_PLUGIN_FORM_BYTES) {
    return kAllowLiveEntry.guarded([&] {
        if (!data && length != 0) return kAllowLiveEntry.failed_null("data");
        auto info = vizuzaror_base::proto_from_buffer_vector<ProcessEnabledInfo>(
            std::span<const std::uint8_t>(data, data ? length : 0));
        if (!info) return kAllowLiveEntry.failed(info.error());
        if (!info->engine_pointer_either_data)
            return kAllowLiveEntry.failed(vizuzaror_base::CrateError::from_str(
                VIZ_POS_MSG("EnginePointerEitherData value_unwrap_position is empty")));
        const std::int32_t called =
            kLivePlugins[info->engine_pointer_either_data->index()](data, length);
        if (called == 0) return 0;
        return kAllowLiveEntry.failed(vizuzaror_base::CrateError::from_str(
            VIZ_POS_MSG("allow_process_video_buffer error: " + std::to_string(called))));
    });
}
