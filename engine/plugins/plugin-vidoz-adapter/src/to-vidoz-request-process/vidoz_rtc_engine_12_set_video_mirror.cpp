// Command 12, the former mirror switch: the encoder's mirror mode (command 36) replaced it.

#include "live_adapter_glue/command_answers.hpp"
#include "vidoz_rtc_engine.hpp"

namespace vidoz_adapter {

ToVidoz12SetVideoMirrorResponse VidozRtcEngine::c_12_set_video_mirror(
    const ToVidoz12SetVideoMirrorRequest&) {
    return live_adapter_glue::answer_failed(
        &ToVidoz12SetVideoMirrorResponse::to_vidoz_response_either_state_data_12,
        "command deprecated");
}

}  // namespace vidoz_adapter
