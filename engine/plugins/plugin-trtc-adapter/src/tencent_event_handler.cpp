#include "tencent_event_handler.hpp"

#include <fmt/format.h>

#include <string>

#include "tencent_event_converters.hpp"
#include "tencent_live_logger.hpp"

namespace trtc_adapter {

namespace {

// The SDK's text up to its terminating zero; a null text reads as empty.
std::string text_of(const char* text) { return text ? text : ""; }

std::uintptr_t address_of(const void* pointer) { return reinterpret_cast<std::uintptr_t>(pointer); }

// Publishing tasks' reports (22): alternatives 0 start, 1 update, 2 stop.
template <std::size_t I>
void send_media_stream(const TencentEventStamp& stamp, const char* task_id, std::int32_t code,
                       const char* message) {
    ToTencentRender22OnMediaStreamEventRequest request;
    auto& info = choose<I>(request.media_stream_either_data);
    info.task_id = text_of(task_id);
    info.code = code;
    info.message = text_of(message);
    stamp.send(std::move(request));
}

// Room and role switches (22): alternatives 3 room, 4 role; the message only with an error.
template <std::size_t I>
void send_switch(const TencentEventStamp& stamp, std::int32_t code, const char* message) {
    ToTencentRender22OnMediaStreamEventRequest request;
    auto& result = choose<I>(request.media_stream_either_data);
    result.error_code = convert_to_proto_error_code(code);
    if (code != 0) result.error_message = text_of(message);
    stamp.send(std::move(request));
}

// Stream availability (14): alternatives 0 video, 1 sub stream, 2 audio.
template <std::size_t I>
void send_publish_changed(const TencentEventStamp& stamp, const char* user_id, bool available) {
    ToTencentRender14OnRemoteUserPublishChangedRequest request;
    choose<I>(request.remote_user_stream_either_data);
    request.stream_user_id = text_of(user_id);
    request.available = available;
    stamp.send(std::move(request));
}

// Cloud connection (18): alternatives 0 lost, 1 trying again, 2 recovered.
template <std::size_t I>
void send_connection(const TencentEventStamp& stamp) {
    ToTencentRender18OnCloudConnectedRequest request;
    choose<I>(request.cloud_connected_either_data);
    stamp.send(std::move(request));
}

// Device states (19): alternatives 0 camera ready, 1 microphone ready.
template <std::size_t I>
void send_ready(const TencentEventStamp& stamp) {
    ToTencentRender19OnTencentDeviceStateChangedRequest request;
    choose<I>(request.tencent_device_state_changed_either_data);
    stamp.send(std::move(request));
}

// Desktop device states (19, alternative 3): alternative I, filled by `fill`.
template <std::size_t I, class Fill>
void send_desktop_state(const TencentEventStamp& stamp, const Fill& fill) {
    ToTencentRender19OnTencentDeviceStateChangedRequest request;
    auto& desktop = choose<3>(request.tencent_device_state_changed_either_data);
    fill(choose<I>(desktop.tencent_device_state_desktop_either_data));
    stamp.send(std::move(request));
}

// Screen sharing (20): alternative 0 started; 1 paused, 2 resumed, 3 stopped with a reason.
template <std::size_t I>
void send_screen_reason(const TencentEventStamp& stamp, std::int32_t reason) {
    ToTencentRender20OnScreenCaptureEventRequest request;
    choose<I>(request.screen_capture_event_either_data).reason = reason;
    stamp.send(std::move(request));
}

template <class Quality>
void fill_quality(Quality& quality, const trtc::TRTCQualityInfo& info) {
    if (info.userId && *info.userId) quality.quality_user_id = info.userId;
    quality.enum_info_quality = convert_to_proto_quality_info_enum(info.quality);
}

}  // namespace

TencentEventHandler::TencentEventHandler(void* engine_root, std::uint32_t instance_index)
    : m_stamp{engine_root, instance_index} {
    TencentLiveLogger::print_tencent_log_string_info(
        fmt::format("TencentEventHandler new, index: {}", instance_index));
}

void TencentEventHandler::onError(std::int32_t errCode, const char* errMsg) {
    ToTencentRender11OnTencentLiveAnomalousRequest request;
    choose<0>(request.tencent_live_anomalous_code_either_data) =
        convert_to_proto_error_code(errCode);
    request.anomalous_message = text_of(errMsg);
    m_stamp.send(std::move(request));
}

void TencentEventHandler::onWarning(std::int32_t warningCode, const char* warningMsg) {
    ToTencentRender11OnTencentLiveAnomalousRequest request;
    choose<1>(request.tencent_live_anomalous_code_either_data) =
        convert_to_proto_warn_code(warningCode);
    request.anomalous_message = text_of(warningMsg);
    m_stamp.send(std::move(request));
}

void TencentEventHandler::onEnterRoom(std::int64_t result) {
    TencentLiveLogger::print_tencent_log_string_info(
        fmt::format("on enter room result: {}, ptr: 0x{:X}, index: {}, this is event", result,
                    address_of(this), m_stamp.instance_index));
    // A result of 0 keeps the room oneof's default, its first member (an entry of error code 0),
    // which is what the page reads.
    ToTencentRender12OnRoomEventRequest request;
    if (result != 0) {
        auto& entered = choose<0>(request.room_result_either_data);
        if (result > 0)
            choose<1>(entered.enter_room_result_either_data) = static_cast<std::uint32_t>(result);
        else
            choose<0>(entered.enter_room_result_either_data) =
                convert_to_proto_error_code(static_cast<std::int32_t>(result));
    }
    m_stamp.send(std::move(request));
}

void TencentEventHandler::onExitRoom(std::int32_t reason) {
    TencentLiveLogger::print_tencent_log_string_info(
        fmt::format("on exit room reason: {}, ptr: 0x{:X}, index: {}, this is event", reason,
                    address_of(this), m_stamp.instance_index));
    ToTencentRender12OnRoomEventRequest request;
    choose<1>(request.room_result_either_data).exit_room_reason = reason;
    m_stamp.send(std::move(request));
}

void TencentEventHandler::onSwitchRole(std::int32_t errCode, const char* errMsg) {
    send_switch<4>(m_stamp, errCode, errMsg);
}

void TencentEventHandler::onSwitchRoom(std::int32_t errCode, const char* errMsg) {
    send_switch<3>(m_stamp, errCode, errMsg);
}

void TencentEventHandler::onRemoteUserEnterRoom(const char* userId) {
    ToTencentRender13OnRoomUserEventRequest request;
    choose<0>(request.room_user_result_either_data);
    request.room_user_id = text_of(userId);
    m_stamp.send(std::move(request));
}

void TencentEventHandler::onRemoteUserLeaveRoom(const char* userId, std::int32_t reason) {
    ToTencentRender13OnRoomUserEventRequest request;
    choose<1>(request.room_user_result_either_data).exit_user_room_reason =
        static_cast<std::uint32_t>(reason);
    request.room_user_id = text_of(userId);
    m_stamp.send(std::move(request));
}

void TencentEventHandler::onUserVideoAvailable(const char* userId, bool available) {
    send_publish_changed<0>(m_stamp, userId, available);
}

void TencentEventHandler::onUserSubStreamAvailable(const char* userId, bool available) {
    send_publish_changed<1>(m_stamp, userId, available);
}

void TencentEventHandler::onUserAudioAvailable(const char* userId, bool available) {
    send_publish_changed<2>(m_stamp, userId, available);
}

void TencentEventHandler::onFirstVideoFrame(const char* userId,
                                            trtc::TRTCVideoStreamType streamType,
                                            std::int32_t width, std::int32_t height) {
    TencentLiveLogger::print_tencent_log_string_info(
        fmt::format("onFirstVideoFrame: {}, {}, user_id: {}, stream_type: {}", width, height,
                    text_of(userId), static_cast<std::int32_t>(streamType)));
    ToTencentRender15OnFirstFrameStateRequest request;
    auto& frame = choose<0>(request.first_frame_either_data);
    frame.user_id = text_of(userId);
    frame.video_data_stream_type = convert_to_proto_video_stream_type(streamType);
    frame.video_first_width = static_cast<std::uint32_t>(width);
    frame.video_first_height = static_cast<std::uint32_t>(height);
    m_stamp.send(std::move(request));
}

void TencentEventHandler::onFirstAudioFrame(const char* userId) {
    ToTencentRender15OnFirstFrameStateRequest request;
    choose<1>(request.first_frame_either_data).user_id = text_of(userId);
    m_stamp.send(std::move(request));
}

void TencentEventHandler::onSendFirstLocalVideoFrame(trtc::TRTCVideoStreamType streamType) {
    ToTencentRender15OnFirstFrameStateRequest request;
    choose<2>(request.first_frame_either_data).video_data_local_send_stream_type =
        convert_to_proto_video_stream_type(streamType);
    m_stamp.send(std::move(request));
}

// The page has no use for it: the local audio's first frame is not reported.
void TencentEventHandler::onSendFirstLocalAudioFrame() {}

void TencentEventHandler::onRemoteVideoStatusUpdated(const char* userId,
                                                     trtc::TRTCVideoStreamType streamType,
                                                     trtc::TRTCAVStatusType status,
                                                     trtc::TRTCAVStatusChangeReason reason, void*) {
    ToTencentRender16OnAudioVideoStateChangedRequest request;
    auto& update = choose<0>(request.video_audio_state_update_changed_either_data);
    update.remote_video_stream_type = convert_to_proto_video_stream_type(streamType);
    update.audio_video_status_type = convert_to_proto_audio_video_status_type(status);
    update.audio_video_changed_reason = convert_to_proto_audio_video_changed_reason(reason);
    request.remote_user_id = text_of(userId);
    m_stamp.send(std::move(request));
}

void TencentEventHandler::onRemoteAudioStatusUpdated(const char* userId,
                                                     trtc::TRTCAVStatusType status,
                                                     trtc::TRTCAVStatusChangeReason reason, void*) {
    ToTencentRender16OnAudioVideoStateChangedRequest request;
    auto& update = choose<1>(request.video_audio_state_update_changed_either_data);
    update.audio_video_status_type = convert_to_proto_audio_video_status_type(status);
    update.audio_video_changed_reason = convert_to_proto_audio_video_changed_reason(reason);
    request.remote_user_id = text_of(userId);
    m_stamp.send(std::move(request));
}

void TencentEventHandler::onUserVideoSizeChanged(const char* userId,
                                                 trtc::TRTCVideoStreamType streamType,
                                                 std::int32_t newWidth, std::int32_t newHeight) {
    ToTencentRender16OnAudioVideoStateChangedRequest request;
    auto& size = choose<2>(request.video_audio_state_update_changed_either_data);
    size.remote_video_stream_type = convert_to_proto_video_stream_type(streamType);
    size.width_new = static_cast<std::uint32_t>(newWidth);
    size.height_new = static_cast<std::uint32_t>(newHeight);
    request.remote_user_id = text_of(userId);
    m_stamp.send(std::move(request));
}

// Only the first remote entry is sent, with the count of all.
void TencentEventHandler::onNetworkQuality(trtc::TRTCQualityInfo localQuality,
                                           trtc::TRTCQualityInfo* remoteQuality,
                                           std::uint32_t remoteQualityCount) {
    ToTencentRender17OnQualityStatisticRequest request;
    auto& quality = choose<0>(request.statistic_either_data);
    fill_quality(quality.info_local_quality, localQuality);
    if (remoteQuality && remoteQualityCount >= 1)
        fill_quality(quality.info_remote_quality.emplace(), remoteQuality[0]);
    quality.remote_quality_count = remoteQualityCount;
    m_stamp.send(std::move(request));
}

void TencentEventHandler::onStatistics(const trtc::TRTCStatistics& statistics) {
    ToTencentRender17OnQualityStatisticRequest request;
    auto& sent = choose<1>(request.statistic_either_data);
    sent.app_cpu = statistics.appCpu;
    sent.system_cpu = statistics.systemCpu;
    sent.up_loss = statistics.upLoss;
    sent.down_loss = statistics.downLoss;
    sent.rtt = statistics.rtt;
    sent.gateway_rtt = statistics.gatewayRtt;
    // The byte counters keep their low 32 bits.
    sent.sent_bytes = static_cast<std::uint32_t>(statistics.sentBytes);
    sent.received_bytes = static_cast<std::uint32_t>(statistics.receivedBytes);
    for (std::uint32_t i = 0;
         statistics.localStatisticsArray && i < statistics.localStatisticsArraySize; ++i) {
        const trtc::TRTCLocalStatistics& local = statistics.localStatisticsArray[i];
        auto& entry = sent.local_statistics_array.emplace_back();
        entry.width = local.width;
        entry.height = local.height;
        entry.frame_rate = local.frameRate;
        entry.video_bitrate = local.videoBitrate;
        entry.audio_sample_rate = local.audioSampleRate;
        entry.audio_bitrate = local.audioBitrate;
        entry.audio_capture_state = local.audioCaptureState;
        entry.stream_type = convert_to_proto_video_stream_type(local.streamType);
    }
    for (std::uint32_t i = 0;
         statistics.remoteStatisticsArray && i < statistics.remoteStatisticsArraySize; ++i) {
        const trtc::TRTCRemoteStatistics& remote = statistics.remoteStatisticsArray[i];
        auto& entry = sent.remote_statistics_array.emplace_back();
        entry.user_id = text_of(remote.userId);
        entry.audio_packet_loss = remote.audioPacketLoss;
        entry.video_packet_loss = remote.videoPacketLoss;
        entry.width = remote.width;
        entry.height = remote.height;
        entry.frame_rate = remote.frameRate;
        entry.video_bitrate = remote.videoBitrate;
        entry.audio_sample_rate = remote.audioSampleRate;
        entry.audio_bitrate = remote.audioBitrate;
        entry.jitter_buffer_delay = remote.jitterBufferDelay;
        entry.point2_point_delay = remote.point2PointDelay;
        entry.audio_total_block_time = remote.audioTotalBlockTime;
        entry.audio_block_rate = remote.audioBlockRate;
        entry.video_total_block_time = remote.videoTotalBlockTime;
        entry.video_block_rate = remote.videoBlockRate;
        entry.final_loss = remote.finalLoss;
        entry.stream_type = convert_to_proto_video_stream_type(remote.streamType);
    }
    m_stamp.send(std::move(request));
}

void TencentEventHandler::onSpeedTestResult(const trtc::TRTCSpeedTestResult& result) {
    ToTencentRender17OnQualityStatisticRequest request;
    auto& speed = choose<2>(request.statistic_either_data);
    speed.success = result.success;
    speed.err_msg = text_of(result.errMsg);
    speed.ip = text_of(result.ip);
    speed.quality = convert_to_proto_quality_info_enum(result.quality);
    speed.up_lost_rate = result.upLostRate;
    speed.down_lost_rate = result.downLostRate;
    speed.rtt = result.rtt;
    speed.available_up_bandwidth = result.availableUpBandwidth;
    speed.available_down_bandwidth = result.availableDownBandwidth;
    m_stamp.send(std::move(request));
}

void TencentEventHandler::onConnectionLost() { send_connection<0>(m_stamp); }
void TencentEventHandler::onTryToReconnect() { send_connection<1>(m_stamp); }
void TencentEventHandler::onConnectionRecovery() { send_connection<2>(m_stamp); }
void TencentEventHandler::onCameraDidReady() { send_ready<0>(m_stamp); }
void TencentEventHandler::onMicDidReady() { send_ready<1>(m_stamp); }

void TencentEventHandler::onUserVerezVolume(trtc::TRTCVolumeInfo* userVolumes,
                                            std::uint32_t userVolumesCount,
                                            std::uint32_t totalVolume) {
    ToTencentRender19OnTencentDeviceStateChangedRequest request;
    auto& volumes = choose<2>(request.tencent_device_state_changed_either_data);
    volumes.total_volume = totalVolume;
    for (std::uint32_t i = 0; userVolumes && i < userVolumesCount; ++i) {
        auto& entry = volumes.user_volume_array.emplace_back();
        if (userVolumes[i].userId) entry.user_id = userVolumes[i].userId;
        entry.volume = userVolumes[i].volume;
        entry.vad = userVolumes[i].vad;
    }
    m_stamp.send(std::move(request));
}

void TencentEventHandler::onDeviceChange(const char* deviceId, trtc::TXMediaDeviceType type,
                                         trtc::TXMediaDeviceState state) {
    send_desktop_state<0>(m_stamp, [&](auto& changed) {
        changed.device_id = text_of(deviceId);
        changed.device_type = convert_to_proto_device_type(type);
        changed.device_state = convert_to_proto_device_state(state);
    });
}

void TencentEventHandler::onAudioDeviceCaptureVolumeChanged(std::uint32_t volume, bool muted) {
    send_desktop_state<1>(m_stamp, [&](auto& changed) {
        changed.volume = volume;
        changed.muted = muted;
    });
}

void TencentEventHandler::onAudioDevicePlayoutVolumeChanged(std::uint32_t volume, bool muted) {
    send_desktop_state<2>(m_stamp, [&](auto& changed) {
        changed.volume = volume;
        changed.muted = muted;
    });
}

void TencentEventHandler::onTestMicVolume(std::uint32_t volume) {
    send_desktop_state<3>(m_stamp, [&](auto& test) { test.volume = volume; });
}

void TencentEventHandler::onTestSpeakerVolume(std::uint32_t volume) {
    send_desktop_state<4>(m_stamp, [&](auto& test) { test.volume = volume; });
}

void TencentEventHandler::onSystemAudioLoopbackError(std::int32_t errCode) {
    send_desktop_state<5>(
        m_stamp, [&](auto& failure) { failure.error_code = convert_to_proto_error_code(errCode); });
}

void TencentEventHandler::onStartPublishMediaStream(const char* taskId, std::int32_t code,
                                                    const char* message, void*) {
    send_media_stream<0>(m_stamp, taskId, code, message);
}

void TencentEventHandler::onUpdatePublishMediaStream(const char* taskId, std::int32_t code,
                                                     const char* message, void*) {
    send_media_stream<1>(m_stamp, taskId, code, message);
}

void TencentEventHandler::onStopPublishMediaStream(const char* taskId, std::int32_t code,
                                                   const char* message, void*) {
    send_media_stream<2>(m_stamp, taskId, code, message);
}

void TencentEventHandler::onScreenCaptureStarted() {
    ToTencentRender20OnScreenCaptureEventRequest request;
    choose<0>(request.screen_capture_event_either_data);
    m_stamp.send(std::move(request));
}

void TencentEventHandler::onScreenCapturePaused(std::int32_t reason) {
    send_screen_reason<1>(m_stamp, reason);
}

void TencentEventHandler::onScreenCaptureResumed(std::int32_t reason) {
    send_screen_reason<2>(m_stamp, reason);
}

void TencentEventHandler::onScreenCaptureStoped(std::int32_t reason) {
    send_screen_reason<3>(m_stamp, reason);
}

void TencentEventHandler::onLocalRecordBegin(std::int32_t errCode, const char* storagePath) {
    ToTencentRender23OnRecordEventRequest request;
    auto& begin = choose<0>(request.record_event_either_data);
    begin.error_code_data = errCode;
    begin.storage_file_path = text_of(storagePath);
    m_stamp.send(std::move(request));
}

void TencentEventHandler::onLocalRecording(std::int64_t duration, const char* storagePath) {
    ToTencentRender23OnRecordEventRequest request;
    auto& progress = choose<1>(request.record_event_either_data);
    progress.duration_micro_sec = duration * 1000;
    progress.storage_file_path = text_of(storagePath);
    m_stamp.send(std::move(request));
}

void TencentEventHandler::onLocalRecordFragment(const char* storagePath) {
    ToTencentRender23OnRecordEventRequest request;
    choose<2>(request.record_event_either_data).storage_file_path = text_of(storagePath);
    m_stamp.send(std::move(request));
}

void TencentEventHandler::onLocalRecordComplete(std::int32_t errCode, const char* storagePath) {
    ToTencentRender23OnRecordEventRequest request;
    auto& complete = choose<3>(request.record_event_either_data);
    complete.error_code_data = errCode;
    complete.storage_file_path = text_of(storagePath);
    m_stamp.send(std::move(request));
}

}  // namespace trtc_adapter
