// The engine's music mixing and sound effects: each call needs an initialised engine that has
// not been released, and runs under the engine's lock.

#include <fmt/format.h>

#include "call_log.hpp"
#include "rtc_engine_impl.hpp"

namespace vidoz::standin {

// Runs `call` on the effects or the mixing when the engine is usable, else records its refusal.
#define VIDOZ_AUDIO_CALL(name, call)          \
    int code = 0;                             \
    auto guard = usable(code);                \
    if (code != 0) return record(name, code); \
    return call

int RtcEngineImpl::startAudioMixing(const char* filePath, bool loopback, int cycle) {
    VIDOZ_AUDIO_CALL("startAudioMixing", mixing_.startAudioMixing(filePath, loopback, cycle, 0));
}
int RtcEngineImpl::startAudioMixing(const char* filePath, bool loopback, int cycle, int startPos) {
    VIDOZ_AUDIO_CALL("startAudioMixing",
                     mixing_.startAudioMixing(filePath, loopback, cycle, startPos));
}
int RtcEngineImpl::pauseAudioMixing() {
    VIDOZ_AUDIO_CALL("pauseAudioMixing", mixing_.pauseAudioMixing());
}
int RtcEngineImpl::resumeAudioMixing() {
    VIDOZ_AUDIO_CALL("resumeAudioMixing", mixing_.resumeAudioMixing());
}
int RtcEngineImpl::stopAudioMixing() {
    VIDOZ_AUDIO_CALL("stopAudioMixing", mixing_.stopAudioMixing());
}
int RtcEngineImpl::preloadEffect(int soundId, const char* filePath, int startPos) {
    VIDOZ_AUDIO_CALL("preloadEffect", effects_.preloadEffect(soundId, filePath, startPos));
}
int RtcEngineImpl::playEffect(int soundId, const char* filePath, int loopCount, double pitch,
                              double pan, int gain, bool publish, int startPos) {
    VIDOZ_AUDIO_CALL("playEffect", effects_.playEffect(soundId, filePath, loopCount, pitch, pan,
                                                       gain, publish, startPos));
}
int RtcEngineImpl::pauseEffect(int soundId) {
    VIDOZ_AUDIO_CALL("pauseEffect", effects_.pauseEffect(soundId));
}
int RtcEngineImpl::pauseAllEffects() {
    VIDOZ_AUDIO_CALL("pauseAllEffects", effects_.pauseAllEffects());
}
int RtcEngineImpl::resumeEffect(int soundId) {
    VIDOZ_AUDIO_CALL("resumeEffect", effects_.resumeEffect(soundId));
}
int RtcEngineImpl::stopEffect(int soundId) {
    VIDOZ_AUDIO_CALL("stopEffect", effects_.stopEffect(soundId));
}
int RtcEngineImpl::stopAllEffects() {
    VIDOZ_AUDIO_CALL("stopAllEffects", effects_.stopAllEffects());
}
int RtcEngineImpl::unloadEffect(int soundId) {
    VIDOZ_AUDIO_CALL("unloadEffect", effects_.unloadEffect(soundId));
}
int RtcEngineImpl::unloadAllEffects() {
    VIDOZ_AUDIO_CALL("unloadAllEffects", effects_.unloadAllEffects());
}
int RtcEngineImpl::setEffectsVolume(int volume) {
    VIDOZ_AUDIO_CALL("setEffectsVolume", effects_.setEffectsVolume(volume));
}
int RtcEngineImpl::getEffectsVolume() {
    VIDOZ_AUDIO_CALL("getEffectsVolume", effects_.getEffectsVolume());
}
int RtcEngineImpl::setVolumeOfEffect(int soundId, int volume) {
    VIDOZ_AUDIO_CALL("setVolumeOfEffect", effects_.setVolumeOfEffect(soundId, volume));
}
int RtcEngineImpl::getVolumeOfEffect(int soundId) {
    VIDOZ_AUDIO_CALL("getVolumeOfEffect", effects_.getVolumeOfEffect(soundId));
}
int RtcEngineImpl::setEffectPosition(int soundId, int pos) {
    VIDOZ_AUDIO_CALL("setEffectPosition", effects_.setEffectPosition(soundId, pos));
}
int RtcEngineImpl::getEffectCurrentPosition(int soundId) {
    VIDOZ_AUDIO_CALL("getEffectCurrentPosition", effects_.getEffectCurrentPosition(soundId));
}
int RtcEngineImpl::getEffectDuration(const char* filePath) {
    VIDOZ_AUDIO_CALL("getEffectDuration", effects_.getEffectDuration(filePath));
}
// No relay to other channels runs in this engine.
int RtcEngineImpl::pauseAllChannelMediaRelay() {
    VIDOZ_AUDIO_CALL("pauseAllChannelMediaRelay",
                     record("pauseAllChannelMediaRelay", -ERR_NOT_READY));
}
int RtcEngineImpl::resumeAllChannelMediaRelay() {
    VIDOZ_AUDIO_CALL("resumeAllChannelMediaRelay",
                     record("resumeAllChannelMediaRelay", -ERR_NOT_READY));
}

#undef VIDOZ_AUDIO_CALL

// The handler is read on the event thread: a call that stops a track holds the lock while it
// waits for the track's thread.
void RtcEngineImpl::post_effect_finished(int sound_id) {
    events_.post([this, sound_id] {
        if (rtc::IRtcEngineEventHandler* handler = live_handler())
            handler->onAudioEffectFinished(sound_id);
    });
}

void RtcEngineImpl::post_mixing_finished() {
    events_.post([this] {
        if (rtc::IRtcEngineEventHandler* handler = live_handler()) handler->onAudioMixingFinished();
    });
}

rtc::IRtcEngineEventHandler* RtcEngineImpl::live_handler() {
    std::lock_guard guard(lock_);
    return released_ ? nullptr : handler_;
}

}  // namespace vidoz::standin
