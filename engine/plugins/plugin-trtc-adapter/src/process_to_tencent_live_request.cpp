// The dispatcher of Tencent client commands: one handler of TencentRtcEngine per command of the
// table; a request that names no command of the table is answered by command 10's Failed.

#include <array>

#include "tencent_rtc_engine.hpp"

namespace trtc_adapter {

namespace to_tencent_live_response_either_state_data_10 = ::vudo_google_proto::command::
    module_live_tencent::to_tencent_live_client::to_tencent_live_10_get_version::
        to_tencent_live10_get_version_response::to_tencent_live_response_either_state_data_10;

namespace {

void answer_command_10_failed(CommandToTencentLiveClientResponse& response, const char* text) {
    ToTencentLive10GetVersionResponse failed;
    failed.to_tencent_live_response_either_state_data_10.emplace(std::in_place_index<1>);
    std::get<to_tencent_live_response_either_state_data_10::FailedTencentLive10Response>(
        *failed.to_tencent_live_response_either_state_data_10)
        .value.debug_message = text;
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
    switch (request_case_number(*request)) {
        case 0:
            answer_command_10_failed(*response, "TO_TENCENT_LIVE_REQUEST_EITHER_DATA_NOT_SET err");
            return 0;
        case 1248:
            answer_command_10_failed(*response, "kEmptyCommandEitherFieldData err");
            return 0;
        case 100:
            TencentRtcEngine::test_log_info();
            answer.reset();
            return 0;
        case 10:
            answer.emplace(
                response_either::AGetVersion10Response{TencentRtcEngine::c_tencent_10_get_version(
                    std::get<request_either::AGetVersion10Request>(*either).value)});
            return 0;
        case 11:
            answer.emplace(response_either::AAllocTencentLiveEngine11Response{
                TencentRtcEngine::c_tencent_11_alloc_tencent_live_engine(
                    std::get<request_either::AAllocTencentLiveEngine11Request>(*either).value)});
            return 0;
        case 12:
            answer.emplace(response_either::AChangeVideoViewState12Response{
                TencentRtcEngine::c_tencent_12_change_video_view_state(
                    std::get<request_either::AChangeVideoViewState12Request>(*either).value)});
            return 0;
        case 13:
            answer.emplace(response_either::AChangeAudioState13Response{
                TencentRtcEngine::c_tencent_13_change_audio_state(
                    std::get<request_either::AChangeAudioState13Request>(*either).value)});
            return 0;
        case 14:
            answer.emplace(response_either::AMutableVideoStream14Response{
                TencentRtcEngine::c_tencent_14_mutable_video_stream(
                    std::get<request_either::AMutableVideoStream14Request>(*either).value)});
            return 0;
        case 15:
            answer.emplace(response_either::AAllocSharedMemoryTencent15Response{
                TencentRtcEngine::c_tencent_15_alloc_shared_memory_tencent(
                    std::get<request_either::AAllocSharedMemoryTencent15Request>(*either).value)});
            return 0;
        case 16:
            answer.emplace(response_either::ARemoveSharedMemoryTencent16Response{
                TencentRtcEngine::c_tencent_16_remove_shared_memory_tencent(
                    std::get<request_either::ARemoveSharedMemoryTencent16Request>(*either).value)});
            return 0;
        case 17:
            answer.emplace(response_either::ACaptureFrameToPngBufferTencent17Response{
                TencentRtcEngine::c_tencent_17_capture_frame_to_png_buffer_tencent(
                    std::get<request_either::ACaptureFrameToPngBufferTencent17Request>(*either)
                        .value)});
            return 0;
        case 18:
            answer.emplace(response_either::ARoomEnterLeaveTencent18Response{
                TencentRtcEngine::c_tencent_18_room_enter_leave_tencent(
                    std::get<request_either::ARoomEnterLeaveTencent18Request>(*either).value)});
            return 0;
        case 19:
            answer.emplace(response_either::AScreenCaptureTencent19Response{
                TencentRtcEngine::c_tencent_19_screen_capture_tencent(
                    std::get<request_either::AScreenCaptureTencent19Request>(*either).value)});
            return 0;
        case 20:
            answer.emplace(response_either::AScreenSourceCaptureTencent20Response{
                TencentRtcEngine::c_tencent_20_screen_source_capture_tencent(
                    std::get<request_either::AScreenSourceCaptureTencent20Request>(*either)
                        .value)});
            return 0;
        case 21:
            answer.emplace(response_either::AGetDeviceListTencent21Response{
                TencentRtcEngine::c_tencent_21_get_device_list_tencent(
                    std::get<request_either::AGetDeviceListTencent21Request>(*either).value)});
            return 0;
        case 22:
            answer.emplace(response_either::ACurrentDeviceInfoTencent22Response{
                TencentRtcEngine::c_tencent_22_current_device_info_tencent(
                    std::get<request_either::ACurrentDeviceInfoTencent22Request>(*either).value)});
            return 0;
        case 23:
            answer.emplace(response_either::AEffectPlaying23Response{
                TencentRtcEngine::c_tencent_23_effect_playing_tencent(
                    std::get<request_either::AEffectPlaying23Request>(*either).value)});
            return 0;
        case 24:
            answer.emplace(response_either::AInstanceConfig24Response{
                TencentRtcEngine::c_tencent_24_instance_config(
                    std::get<request_either::AInstanceConfig24Request>(*either).value)});
            return 0;
        case 25:
            answer.emplace(response_either::AInstanceExpand25Response{
                TencentRtcEngine::c_tencent_25_instance_expand(
                    std::get<request_either::AInstanceExpand25Request>(*either).value)});
            return 0;
        case 26:
            answer.emplace(response_either::AAllocTencentLiveEngine26Response{
                TencentRtcEngine::c_tencent_26_alloc_tencent_live_engine(
                    std::get<request_either::AAllocTencentLiveEngine26Request>(*either).value)});
            return 0;
        case 27:
            answer.emplace(response_either::AGetTencentVersion27Response{
                TencentRtcEngine::c_tencent_27_get_tencent_version(
                    std::get<request_either::AGetTencentVersion27Request>(*either).value)});
            return 0;
        case 28:
            answer.emplace(response_either::AConfigMultipleStream28Response{
                TencentRtcEngine::c_tencent_28_config_multiple_stream(
                    std::get<request_either::AConfigMultipleStream28Request>(*either).value)});
            return 0;
        case 29:
            answer.emplace(response_either::AWaterTencentMarkConfig29Response{
                TencentRtcEngine::c_tencent_29_water_tencent_mark_config(
                    std::get<request_either::AWaterTencentMarkConfig29Request>(*either).value)});
            return 0;
        case 30:
            answer.emplace(response_either::ARecordControl30Response{
                TencentRtcEngine::c_tencent_30_record_control(
                    std::get<request_either::ARecordControl30Request>(*either).value)});
            return 0;
        case 31:
            answer.emplace(response_either::ACustomVideoCapture31Response{
                TencentRtcEngine::c_tencent_31_custom_video_capture(
                    std::get<request_either::ACustomVideoCapture31Request>(*either).value)});
            return 0;
        default:
            answer_command_10_failed(*response, "tencent command switch err");
            return 0;
    }
}

}  // namespace trtc_adapter
