#include "audio_mixing.hpp"

#include <fmt/format.h>

#include <limits>
#include <string>

#include "call_log.hpp"
#include "vidoz_sdk/vidoz_base.hpp"

namespace vidoz::standin {

namespace {

constexpr std::int32_t kMixing = 0;

}  // namespace

AudioMixing::AudioMixing(std::function<void()> finished) : finished_(std::move(finished)) {}

AudioMixing::~AudioMixing() { stop(); }

void AudioMixing::stop() { tracks_.stop_all(); }

void AudioMixing::track_started(std::int32_t, bool) {}

void AudioMixing::track_progress(std::int32_t, std::int64_t, std::int64_t) {}

void AudioMixing::track_completed(std::int32_t) {
    CallLog::instance().append("audio mixing finished");
    finished_();
}

int AudioMixing::startAudioMixing(const char* filePath, bool loopback, int cycle, int startPos) {
    const std::string path = filePath ? filePath : "";
    const std::string line =
        fmt::format("startAudioMixing filePath={} loopback={} cycle={} startPos={}", path, loopback,
                    cycle, startPos);
    if (cycle == 0 || cycle < -1 || startPos < 0) return record(line, -ERR_INVALID_ARGUMENT);
    const std::int32_t loops = cycle < 0 ? std::numeric_limits<std::int32_t>::max() : cycle - 1;
    if (!tracks_.start(kMixing, path, {startPos, 0, loops})) {
        tracks_.stop(kMixing);
        return record(line, -ERR_INVALID_ARGUMENT);
    }
    return record(line, 0);
}

int AudioMixing::pauseAudioMixing() {
    if (tracks_.position_ms(kMixing) < 0) return record("pauseAudioMixing", -ERR_NOT_READY);
    tracks_.pause(kMixing);
    return record("pauseAudioMixing", 0);
}

int AudioMixing::resumeAudioMixing() {
    if (tracks_.position_ms(kMixing) < 0) return record("resumeAudioMixing", -ERR_NOT_READY);
    tracks_.resume(kMixing);
    return record("resumeAudioMixing", 0);
}

int AudioMixing::stopAudioMixing() {
    return record("stopAudioMixing", tracks_.stop(kMixing) ? 0 : -ERR_NOT_READY);
}

}  // namespace vidoz::standin
