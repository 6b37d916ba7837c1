#pragma once
// Short names of the generated Tencent render command messages: the events that the adapter
// sends to the interface page.

#include "proto_google_orrin/command/module_live_tencent/to_tencent_live_render/command_to_tencent_live_render.msg.hpp"

namespace trtc_adapter {

namespace tencent_render =
    ::vudo_google_proto::command::module_live_tencent::to_tencent_live_render;

using CommandToTencentLiveRenderRequest =
    tencent_render::command_to_tencent_live_render::CommandToTencentLiveRenderRequest;
using CommandToTencentLiveRenderResponse =
    tencent_render::command_to_tencent_live_render::CommandToTencentLiveRenderResponse;
namespace render_request_either = tencent_render::command_to_tencent_live_render::
    command_to_tencent_live_render_request::to_tencent_render_request_either_data;
namespace render_response_either = tencent_render::command_to_tencent_live_render::
    command_to_tencent_live_render_response::to_tencent_render_response_either_data;
namespace device_state_either =
    tencent_render::to_tencent_render_19_on_tencent_device_state_changed::
        to_tencent_render19_on_tencent_device_state_changed_request::
            tencent_device_state_changed_either_data;

}  // namespace trtc_adapter
