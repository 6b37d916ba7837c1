/*
 * Carries one encoded command from its bytes to the reply. The bytes are parsed, the field number
 * of the request's alternative selects a static handler of VidozRtcEngine, and the handler's
 * answer is encoded and given to the callback. A request that the dispatcher cannot place still
 * gets a normal reply, holding a Failed command 11, whereas a parse error or a non-zero dispatcher
 * code returns without any reply. Logging surrounds the dispatch alone, not the parsing or the
 * sending. The functions here keep no state between calls.
 */
#include "process_with_vidoz_and_render.hpp"

#include <fmt/format.h>

#include <vector>

#include "vidoz_logger.hpp"
#include "vidoz_rtc_engine.hpp"
#include "vudo_base/scope_time_stamp.hpp"
#include "vudo_base/set_proto_closure.hpp"

namespace vidoz_adapter {

namespace {

// The caller sees a dispatcher failure as an answer to command 11, whatever command it sent, so
// the text is what tells the cases apart. The emplace replaces any answer already in the response.
void answer_command_11_failed(CommandToVidozLiveClientResponse& response, const char* text) {
    ToVidoz11DebugMessageResponse failed;
    failed.emplace_failed_vidoz_11_response().debug_message = text;
    response.to_live_vidoz_response_either_data.emplace(
        response_either::ADebugMessage11Response{std::move(failed)});
}

// A successful command 40 carries a PNG image: its reply is not written into the log.
bool is_png_answer(const CommandToVidozLiveClientResponse& response) {
    // An empty answer must be ruled out first, since both the alternative test and the std::get
    // below dereference the optional.
    const auto& answer = response.to_live_vidoz_response_either_data;
    if (!answer ||
        !std::holds_alternative<response_either::ACaptureFrameToPngBuffer40Response>(*answer))
        return false;
    // A failed command 40 holds no image, so it yields false here and its text is logged like any
    // other answer.
    return std::get<response_either::ACaptureFrameToPngBuffer40Response>(*answer)
        .value.holds_success_vidoz_40_response();
}

}  // namespace

std::uint32_t request_case_number(const CommandToVidozLiveClientRequest& request) {
    // The alternative's field number: the command number, 1248 for the empty message.
    const auto& either = request.to_live_vidoz_request_either_data;
    // Zero is free to mean "no command" because protobuf field numbers start at 1. A request
    // holding ASetVideoMirror12Request gives 12.
    return either ? either->field_number() : 0;
}

// The answer is written into the caller's response and the code says only whether there was a
// response to write into. A handler's own failure therefore has to be part of its answer, as every
// row returns 0.
std::int32_t process_to_vidoz_request_plugin_inner(const CommandToVidozLiveClientRequest* request,
                                                   CommandToVidozLiveClientResponse* response) {
    if (!response) return -110;
    // A null request still produces an answer, as there is a response to put it in, so the code is
    // 0 and not negative.
    if (!request) {
        answer_command_11_failed(*response, "to_vidoz_request null pointer err");
        return 0;
    }
    auto& answer = response->to_live_vidoz_response_either_data;
    const auto& either = request->to_live_vidoz_request_either_data;
    // One row per command: the request alternative (its field number is the command number)
    // and the handler whose answer fills the response alternative of the same name.
#define VIDOZ_DISPATCH(field, handler)                                                          \
    case request_either::field##Request::kFieldNumber:                                          \
        answer.emplace(response_either::field##Response{                                        \
            VidozRtcEngine::handler(std::get<request_either::field##Request>(*either).value)}); \
        return 0;
    // The number comes from the same optional that the rows read. Case 0 takes the empty optional,
    // so in a row the dereference and the std::get match what is held. For example 12 selects the
    // ASetVideoMirror12 row, which passes the request's value to c_12_set_video_mirror and wraps
    // the result in ASetVideoMirror12Response. Each row ends in a return, so none runs into the
    // next.
    switch (request_case_number(*request)) {
        case 0:
            answer_command_11_failed(*response, "TO_LIVE_VIDOZ_REQUEST_EITHER_DATA_NOT_SET err");
            return 0;
        // Differs from case 0 in that an alternative is set here, but it is the one that carries
        // no command.
        case request_either::EmptyCommandEitherFieldData::kFieldNumber:
            answer_command_11_failed(*response, "kEmptyCommandEitherFieldData err");
            return 0;
            VIDOZ_DISPATCH(AGetVersion10, c_10_get_version)
            VIDOZ_DISPATCH(ADebugMessage11, c_11_debug_message)
            VIDOZ_DISPATCH(ASetVideoMirror12, c_12_set_video_mirror)
            VIDOZ_DISPATCH(AAllocRtcEngine13, c_13_alloc_rtc_engine)
            VIDOZ_DISPATCH(ASetClientRole14, c_14_set_client_role)
            VIDOZ_DISPATCH(AEnableVideo15, c_15_set_enable_video)
            VIDOZ_DISPATCH(AEnableAudio16, c_16_set_enable_audio)
            VIDOZ_DISPATCH(AJoinChannel17, c_17_set_join_channel)
            VIDOZ_DISPATCH(AGetScreenCaptureSource18, c_18_get_screen_sharing_source)
            VIDOZ_DISPATCH(AStartScreenCapture19, c_19_start_screen_capture)
            VIDOZ_DISPATCH(AStartVideoCamera20, c_20_start_video_camera)
            VIDOZ_DISPATCH(AUpdateChannelMediaOption21, c_21_update_join_media_option)
            VIDOZ_DISPATCH(ALeaveChannel22, c_22_user_leave_channel)
            VIDOZ_DISPATCH(AStopScreenCapture23, c_23_stop_screen_capture)
            VIDOZ_DISPATCH(AStopCameraCapture24, c_24_stop_camera_capture)
            VIDOZ_DISPATCH(ARemoveSharedMemory25, c_25_remove_shared_memory)
            VIDOZ_DISPATCH(AConfigLoopBackRecord26, c_26_enable_loop_back_record)
            VIDOZ_DISPATCH(AAllocSharedMemory27, c_27_alloc_shared_memory)
            VIDOZ_DISPATCH(AEnableAudioVolumeIndication28, c_28_enable_audio_volume_indication)
            VIDOZ_DISPATCH(AMuteRemoteStream29, c_29_mute_remote_stream)
            VIDOZ_DISPATCH(AGetDeviceList30, c_30_get_device_list)
            VIDOZ_DISPATCH(ASetCurrentDevice31, c_31_set_current_device)
            VIDOZ_DISPATCH(AGetCurrentDevice32, c_32_get_current_device)
            VIDOZ_DISPATCH(ASetAudioVolume33, c_33_set_audio_volume)
            VIDOZ_DISPATCH(ASetEngineParameter34, c_34_set_engine_parameter)
            VIDOZ_DISPATCH(AAudioMixingControl35, c_35_audio_mixing_control)
            VIDOZ_DISPATCH(ASetVideoEncodeConfiguration36, c_36_set_video_encode_configuration)
            VIDOZ_DISPATCH(ASetVideoDeviceOrientation37, c_37_set_video_device_orientation)
            VIDOZ_DISPATCH(AFreeVidozLiveEngine38, c_38_free_vidoz_live_engine)
            VIDOZ_DISPATCH(AWaterVidozMarkConfig39, c_39_water_vidoz_mark_config)
            VIDOZ_DISPATCH(ACaptureFrameToPngBuffer40, c_40_capture_frame_to_png_buffer)
            VIDOZ_DISPATCH(AEffectControl41, c_41_effect_control)
            VIDOZ_DISPATCH(AGetVidozVersion42, c_42_get_vidoz_version)
            VIDOZ_DISPATCH(ASetVidozMultipleStream43, c_43_get_vidoz_version)
            VIDOZ_DISPATCH(ACameraDeviceConfig44, c_44_camera_device_config)
            VIDOZ_DISPATCH(ACreateCustomVideoTrack45, c_45_create_custom_video_track)
            VIDOZ_DISPATCH(ADestroyCustomVideoTrack46, c_46_destroy_custom_video_track)
            VIDOZ_DISPATCH(ACustomVideoCapture47, c_47_custom_video_capture)
        default:
            // Reached by an alternative that has no row above. The switch runs over a plain
            // integer, so a command added to the messages but not to the rows still compiles and
            // ends here.
            answer_command_11_failed(*response, "vidoz command switch err");
            return 0;
    }
#undef VIDOZ_DISPATCH
}

// The callback is not checked for null here, so callers must do it, as entry 10_0 does.
std::int32_t process_to_live_vidoz_client_request(const std::uint8_t* data, std::size_t length,
                                                  void* ctx, PluginReplyCallback reply) {
    CommandToVidozLiveClientRequest request;
    // Cleared before parsing, so the case number is 0 unless the parse sets a command.
    request.to_live_vidoz_request_either_data.reset();
    const std::int32_t parse_code =
        vudo_base::set_proto_closure<CommandToVidozLiveClientRequest>(&request, data, length);
    // Returns before the scope below exists, so a request that cannot be parsed leaves no entry
    // from this function in the log.
    if (parse_code != 0) return parse_code;
    CommandToVidozLiveClientResponse response;
    response.to_live_vidoz_response_either_data.reset();
    // Declared outside the block because the scope object must end before the reply is encoded and
    // sent, while the code is still needed afterwards.
    std::int32_t code = 0;
    {
        // The debug text leaves the channel tokens' values out.
        vudo_base::ScopeTimeStamp scope(
            &VidozLogger::print_vidoz_log_string_info,
            fmt::format("command case: {}, process_to_live_vidoz_client_request: {}",
                        request_case_number(request), request.debug_text()));
        code = process_to_vidoz_request_plugin_inner(&request, &response);
        // Set only after the dispatch, when the response is filled. The PNG test comes first so
        // that debug_text is not even built for an image.
        scope.set_result_text(is_png_answer(response)
                                  ? "response ignored"
                                  : fmt::format("response: {}", response.debug_text()));
        if (code != 0)
            VidozLogger::print_vidoz_log_string_error(
                fmt::format("plugin_c_vidoz_adapter_10_0_process_to_live_vidoz_client_request "
                            "process_to_vidoz_request_plugin_inner err: {}",
                            code));
    }
    if (code != 0) return code;
    // The buffer is a local of this call, so the pointer given to the callback is valid only until
    // the callback returns. A receiver that needs the bytes for longer has to copy them.
    const std::vector<std::uint8_t> bytes = response.encode_to_vec();
    const std::int32_t answered = reply(ctx, bytes.data(), bytes.size());
    // The command has already been carried out at this point. A non-zero result means that the
    // reply was not accepted, not that the command failed, so repeating the request would run the
    // command a second time.
    if (answered != 0)
        VidozLogger::print_vidoz_log_string_error(fmt::format(
            "plugin_c_vidoz_adapter_10_0_process_to_live_vidoz_client_request i_set_proto_closure "
            "err: {}",
            answered));
    return answered;
}

}  // namespace vidoz_adapter
