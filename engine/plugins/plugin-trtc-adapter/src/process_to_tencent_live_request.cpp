// The dispatcher of Tencent client commands: one handler of TencentRtcEngine per command of the
// table; a request that names no command of the table is answered by command 10's Failed.

#include "tencent_rtc_engine.hpp"

namespace trtc_adapter {

namespace {

void answer_command_10_failed(CommandToTencentLiveClientResponse& response, const char* text) {
    ToTencentLive10GetVersionResponse failed;
    failed.emplace_failed_tencent_live_10_response().debug_message = text;
    response.to_tencent_live_response_either_data.emplace(
        response_either::AGetVersion10Response{std::move(failed)});
}

}  // namespace

std::uint32_t request_case_number(const CommandToTencentLiveClientRequest& request) {
    // The alternative's field number: the command number, 1248 for the empty message, 100 for
    // test_log_info.
    const auto& either = request.to_tencent_live_request_either_data;
    return either ? either->field_number() : 0;
}

std::int32_t process_to_tencent_live_request(const CommandToTencentLiveClientRequest* request,
                                             CommandToTencentLiveClientResponse* response) {
    if (!response) return -128;
    if (!request) {
        answer_command_10_failed(*response, "to_tencent_request null pointer err");
        return 0;
    }
    auto& answer = response->to_tencent_live_response_either_data;
    const auto& either = request->to_tencent_live_request_either_data;
    // One row per command: the request alternative (its field number is the command number)
    // and the handler whose answer fills the response alternative of the same name.
#define TENCENT_DISPATCH(field, handler)                                                          \
    case request_either::field##Request::kFieldNumber:                                            \
        answer.emplace(response_either::field##Response{                                          \
            TencentRtcEngine::handler(std::get<request_either::field##Request>(*either).value)}); \
        return 0;
    switch (request_case_number(*request)) {
        case 0:
            answer_command_10_failed(*response, "TO_TENCENT_LIVE_REQUEST_EITHER_DATA_NOT_SET err");
            return 0;
        case request_either::EmptyCommandEitherFieldData::kFieldNumber:
            answer_command_10_failed(*response, "kEmptyCommandEitherFieldData err");
            return 0;
        case request_either::TestLogInfo::kFieldNumber:
            TencentRtcEngine::test_log_info();
            answer.reset();
            return 0;
            TENCENT_DISPATCH(AGetVersion10, c_tencent_10_get_version)
            TENCENT_DISPATCH(AAllocTencentLiveEngine11, c_tencent_11_alloc_tencent_live_engine)
            TENCENT_DISPATCH(AChangeVideoViewState12, c_tencent_12_change_video_view_state)
            TENCENT_DISPATCH(AChangeAudioState13, c_tencent_13_change_audio_state)
            TENCENT_DISPATCH(AMutableVideoStream14, c_tencent_14_mutable_video_stream)
            TENCENT_DISPATCH(AAllocSharedMemoryTencent15, c_tencent_15_alloc_shared_memory_tencent)
            TENCENT_DISPATCH(ARemoveSharedMemoryTencent16,
                             c_tencent_16_remove_shared_memory_tencent)
            TENCENT_DISPATCH(ACaptureFrameToPngBufferTencent17,
                             c_tencent_17_capture_frame_to_png_buffer_tencent)
            TENCENT_DISPATCH(ARoomEnterLeaveTencent18, c_tencent_18_room_enter_leave_tencent)
            TENCENT_DISPATCH(AScreenCaptureTencent19, c_tencent_19_screen_capture_tencent)
            TENCENT_DISPATCH(AScreenSourceCaptureTencent20,
                             c_tencent_20_screen_source_capture_tencent)
            TENCENT_DISPATCH(AGetDeviceListTencent21, c_tencent_21_get_device_list_tencent)
            TENCENT_DISPATCH(ACurrentDeviceInfoTencent22, c_tencent_22_current_device_info_tencent)
            TENCENT_DISPATCH(AEffectPlaying23, c_tencent_23_effect_playing_tencent)
            TENCENT_DISPATCH(AInstanceConfig24, c_tencent_24_instance_config)
            TENCENT_DISPATCH(AInstanceExpand25, c_tencent_25_instance_expand)
            TENCENT_DISPATCH(AAllocTencentLiveEngine26, c_tencent_26_alloc_tencent_live_engine)
            TENCENT_DISPATCH(AGetTencentVersion27, c_tencent_27_get_tencent_version)
            TENCENT_DISPATCH(AConfigMultipleStream28, c_tencent_28_config_multiple_stream)
            TENCENT_DISPATCH(AWaterTencentMarkConfig29, c_tencent_29_water_tencent_mark_config)
            TENCENT_DISPATCH(ARecordControl30, c_tencent_30_record_control)
            TENCENT_DISPATCH(ACustomVideoCapture31, c_tencent_31_custom_video_capture)
        default:
            answer_command_10_failed(*response, "tencent command switch err");
            return 0;
    }
#undef TENCENT_DISPATCH
}

}  // namespace trtc_adapter
