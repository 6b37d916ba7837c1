// A sub-cloud's audio: local and remote audio, the system loopback, volumes, its device and
// effect managers, and audio recording.

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

#include "call_log.hpp"
#include "cloud_instance.hpp"
#include "device_manager.hpp"
#include "loopback_rooms/room_frame.hpp"
#include "screen_sources.hpp"
#include "trtc_sdk/trtc_standin_probe.hpp"

namespace trtc::standin {

// Like the setters below, it logs before taking lock_ and then records the choice in media_. A
// repeated start just replaces the quality.
void CloudInstance::startLocalAudio(TRTCAudioQuality quality) {
    log(fmt::format("startLocalAudio quality: {}", static_cast<int>(quality)));
    std::lock_guard guard(lock_);
    media_.microphone_on = true;
    media_.audio_quality = quality;
}

void CloudInstance::stopLocalAudio() {
    log("stopLocalAudio");
    std::lock_guard guard(lock_);
    media_.microphone_on = false;
}

// Kept apart from microphone_on: stopping and restarting the microphone leaves the mute as it was.
void CloudInstance::muteLocalAudio(bool mute) {
    log(fmt::format("muteLocalAudio mute: {:d}", mute));
    std::lock_guard guard(lock_);
    media_.local_audio_muted = mute;
}

void CloudInstance::muteRemoteAudio(const char* userId, bool mute) {
    log(fmt::format("muteRemoteAudio {} mute: {:d}", text_of(userId), mute));
    std::lock_guard guard(lock_);
    // A null user is filed under the empty name. muteAllRemoteAudio leaves these entries alone, so
    // a user's own setting outlasts a mute of all.
    media_.remote_audio_muted[text_of(userId)] = mute;
}

void CloudInstance::muteAllRemoteAudio(bool mute) {
    log(fmt::format("muteAllRemoteAudio mute: {:d}", mute));
    std::lock_guard guard(lock_);
    media_.all_remote_audio_muted = mute;
}

void CloudInstance::setRemoteAudioVolume(const char* userId, std::int32_t volume) {
    // Bounded before logging, so the log shows the volume that is stored, not the one asked for.
    const std::int32_t bounded = bounded_volume(volume);
    log(fmt::format("setRemoteAudioVolume {} volume: {}", text_of(userId), bounded));
    std::lock_guard guard(lock_);
    media_.remote_volumes[text_of(userId)] = bounded;
}

void CloudInstance::setAudioCaptureVolume(std::int32_t volume) {
    const std::int32_t bounded = bounded_volume(volume);
    log(fmt::format("setAudioCaptureVolume volume: {}", bounded));
    std::lock_guard guard(lock_);
    media_.capture_volume = bounded;
}

void CloudInstance::setAudioPlayoutVolume(std::int32_t volume) {
    const std::int32_t bounded = bounded_volume(volume);
    log(fmt::format("setAudioPlayoutVolume volume: {}", bounded));
    std::lock_guard guard(lock_);
    media_.playout_volume = bounded;
}

void CloudInstance::startSystemAudioLoopback(const char* deviceName) {
    log(fmt::format("startSystemAudioLoopback device: '{}'", text_of(deviceName)));
    std::lock_guard guard(lock_);
    media_.loopback_on = true;
    media_.loopback_device = text_of(deviceName);
}

// The device name and volume stay in media_; the next start replaces the name but not the volume.
void CloudInstance::stopSystemAudioLoopback() {
    log("stopSystemAudioLoopback");
    std::lock_guard guard(lock_);
    media_.loopback_on = false;
}

void CloudInstance::setSystemAudioLoopbackVolume(std::uint32_t volume) {
    const std::int32_t bounded = bounded_volume(volume);
    log(fmt::format("setSystemAudioLoopbackVolume volume: {}", bounded));
    std::lock_guard guard(lock_);
    media_.loopback_volume = bounded;
}

void CloudInstance::enableAudioVolumeEvaluation(std::uint32_t interval, bool enableVad) {
    log(fmt::format("enableAudioVolumeEvaluation interval: {}, vad: {:d}", interval, enableVad));
    std::lock_guard guard(lock_);
    // Just the interval is stored; enableVad goes no further than the log.
    media_.volume_interval = interval;
}

// One device manager serves all clouds, while the effect manager below belongs to this cloud and
// its pointer ends with it.
ITXDeviceManager* CloudInstance::getDeviceManager() { return &DeviceManager::instance(); }

ITXAudioEffectManager* CloudInstance::getAudioEffectManager() { return &effects_; }

// Returns 0 once the file is made, -1 for a null or empty path, -2 while a recording is open and
// -3 when the file can't be written. After -3 recording_path is still empty, so another start may
// follow.
std::int32_t CloudInstance::startAudioRecording(const TRTCAudioRecordingParams& params) {
    const std::string path = text_of(params.filePath);
    log(fmt::format("startAudioRecording path: {}, content: {}, maxDurationPerFile: {}", path,
                    static_cast<int>(params.recordingContent), params.maxDurationPerFile));
    if (path.empty()) return -1;
    std::lock_guard guard(lock_);
    // A non-empty path marks a running recording. The check has to precede the opening, since
    // trunc would wipe a file being recorded under the same path; holding lock_ to the end keeps
    // two starts from both passing.
    if (!media_.recording_path.empty()) return -2;
    // The file is made at once, with a header for the silence recorded so far: none.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    static constexpr char kEmptyWav[] =
        "RIFF\x24\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x80\x3e\0\0\0\x7d\0\0\x02\0\x10\0"
        "data\0\0\0\0";
    // The array also holds the literal's closing zero, which must not reach the file: 45 bytes
    // less 1 leave 44. A failed open shows up here too, as a failed write.
    if (!file.write(kEmptyWav, sizeof kEmptyWav - 1)) return -3;
    media_.recording_path = path;
    return 0;
}

void CloudInstance::stopAudioRecording() {
    log("stopAudioRecording");
    std::lock_guard guard(lock_);
    media_.recording_path.clear();
}

}  // namespace trtc::standin
