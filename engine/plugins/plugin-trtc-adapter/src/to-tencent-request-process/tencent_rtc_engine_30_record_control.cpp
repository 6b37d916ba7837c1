// Command 30: local audio recording and the microphone and speaker tests. A call that the
// cloud refuses (a negative result) answers Failed with its code.

#include <fmt/format.h>

#include "tencent_answers.hpp"
#include "tencent_live_logger.hpp"
#include "tencent_rtc_engine.hpp"
#include "tencent_rtc_inner_engine.hpp"

namespace trtc_adapter {

namespace tencent_command_30 {
namespace {

using Response30 = ToTencentLive30RecordControlResponse;
constexpr auto kEither30 = &Response30::to_tencent_live_response_either_state_data_30;
namespace choice = record_request::record_control_config_command_either_data;
using Choice = record_request::RecordControlConfigCommandEitherData;
template <class T>
constexpr std::size_t kIndex = ::vudo_google_proto::kOneofIndexOf<T, Choice>;

// The cloud's recording record; its path refers to the message's text.
trtc::TRTCAudioRecordingParams convert_to_tencent_audio_record_parameter(
    const record_request::AudioRecordParameter& parameter) {
    trtc::TRTCAudioRecordingParams converted;
    converted.filePath = parameter.audio_record_file_path.c_str();
    const std::int32_t content = parameter.audio_content_record_enum_data;
    converted.recordingContent = content == trtc::TRTCAudioRecordingContentLocal ||
                                         content == trtc::TRTCAudioRecordingContentRemote
                                     ? static_cast<trtc::TRTCAudioRecordingContent>(content)
                                     : trtc::TRTCAudioRecordingContentAll;
    converted.maxDurationPerFile = static_cast<std::int32_t>(
        static_cast<std::uint32_t>(parameter.max_duration_micro_sec_per_file / 1000));
    TencentLiveLogger::print_tencent_log_string_info(
        fmt::format("convert_to_tencent_audio_record_parameter audio_content_record_enum_data: {}",
                    static_cast<int>(converted.recordingContent)));
    return converted;
}

// Success with the alternative `I` carrying the cloud's result, or Failed for a negative one.
template <std::size_t I>
Response30 answer_result(std::int32_t result, const char* call) {
    if (result < 0) return answer_failed(kEither30, fmt::format("{} err: {}", call, result));
    Response30 response;
    auto& answer = answer_success(response, kEither30)
                       .record_control_config_response_either_data.emplace(std::in_place_index<I>);
    std::get<I>(answer).value = result;
    return response;
}

}  // namespace
}  // namespace tencent_command_30

ToTencentLive30RecordControlResponse TencentRtcEngine::c_tencent_30_record_control(
    const ToTencentLive30RecordControlRequest& request) {
    using namespace tencent_command_30;
    auto inner = hold_instance(request.engine_pointer_info.engine_pointer,
                               request.engine_pointer_info.instance_index);
    if (!inner) return answer_failed(kEither30, inner.error());
    trtc::ITRTCCloud* cloud = (*inner)->cloud();
    const auto& either = request.record_control_config_command_either_data;
    if (!request.has_record_control_config_command_either_data())
        return answer_failed(kEither30, "RECORD_CONTROL_CONFIG_COMMAND_EITHER_DATA_NOT_SET err");
    if (either->index() == kIndex<choice::EmptyCommandEitherFieldData>)
        return answer_failed(kEither30, "kEmptyCommandEitherFieldData err");
    if (either->index() == kIndex<choice::AudioTencentCommandStartRecord10Data>) {
        const trtc::TRTCAudioRecordingParams params = convert_to_tencent_audio_record_parameter(
            std::get<choice::AudioTencentCommandStartRecord10Data>(*either)
                .value.audio_record_parameter_data);
        TencentLiveLogger::print_tencent_log_string_info(
            fmt::format("kAudioTencentCommandStartRecord10Data recordingContent: {}",
                        static_cast<int>(params.recordingContent)));
        return answer_result<0>(cloud->startAudioRecording(params), "startAudioRecording");
    }
    if (either->index() == kIndex<choice::AudioTencentCommandStopRecord11Data>) {
        cloud->stopAudioRecording();
        Response30 response;
        answer_success(response, kEither30)
            .emplace_audio_tencent_command_stop_record_response_11_value();
        return response;
    }
    trtc::ITXDeviceManager* devices = cloud->getDeviceManager();
    if (!devices) return answer_failed(kEither30, "getDeviceManager err: no device manager");
    switch (either->index()) {
        case kIndex<choice::AudioInputDeviceTestStart20Data>: {
            const auto& test = std::get<choice::AudioInputDeviceTestStart20Data>(*either).value;
            const std::uint32_t interval = test.interval_micro_sec / 1000;
            return answer_result<2>(test.play_back
                                        ? devices->startMicDeviceTest(interval, *test.play_back)
                                        : devices->startMicDeviceTest(interval),
                                    "startMicDeviceTest");
        }
        case kIndex<choice::AudioInputDeviceTestStop21Data>:
            return answer_result<3>(devices->stopMicDeviceTest(), "stopMicDeviceTest");
        case kIndex<choice::SpeakerDeviceTestStart30Data>:
            return answer_result<4>(devices->startSpeakerDeviceTest(
                                        std::get<choice::SpeakerDeviceTestStart30Data>(*either)
                                            .value.file_test_path.c_str()),
                                    "startSpeakerDeviceTest");
        case kIndex<choice::SpeakerDeviceTestStop31Data>:
            return answer_result<5>(devices->stopSpeakerDeviceTest(), "stopSpeakerDeviceTest");
        default:
            return answer_failed(kEither30, "no reason failed");
    }
}

}  // namespace trtc_adapter
