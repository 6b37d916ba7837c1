/*
 * Builds the objects that callers get for an interface id and answers their calls. Apart from
 * pushed frames, which go straight to the engine, a call asks engine_->usable() for a code and a
 * guard, then passes its result through record(), so refused calls are logged too. The device
 * managers share one base that works by kind name; chosen devices live in the engine, volumes and
 * mutes in the process-wide MediaDevices. Each object shares ownership of the engine
 * implementation, which therefore outlives the engine's release, and deletes itself in release().
 */
#include "engine_interfaces.hpp"

#include <fmt/format.h>

#include <cstring>
#include <nlohmann/json.hpp>
#include <string_view>

#include "call_log.hpp"
#include "media_devices.hpp"
#include "option_text.hpp"

namespace vidoz::standin {

namespace {

// The text for the log of an id buffer that may lack its terminator.
std::string id_text(const char* id) {
    if (!id) return "<null>";
    // strnlen stops at the buffer's size, so an id without a terminator is not read past its end;
    // a full count means that no terminator was found.
    const std::size_t length = strnlen(id, rtc::MAX_DEVICE_ID_LENGTH);
    if (length == rtc::MAX_DEVICE_ID_LENGTH) return "<unterminated>";
    return std::string(id, length);
}

// What both device managers do: enumerate, set and read the current device of a kind.
class DeviceKinds {
  protected:
    explicit DeviceKinds(std::shared_ptr<RtcEngineImpl> engine) : engine_(std::move(engine)) {}

    DeviceCollection* enumerate(const char* kind, const char* group) {
        int code = 0;
        auto guard = engine_->usable(code);
        record(fmt::format("enumerateDevices {}", kind), code);
        // The caller has to release the collection, since its group counts as open until then.
        return code == 0 ? new DeviceCollection(kind, group) : nullptr;
    }
    // The guard lives until the method returns, so the check of the id and the change of the
    // engine's device both happen under it. A refused id leaves the current device as it was.
    int set(const char* kind, const char* id) {
        int code = 0;
        auto guard = engine_->usable(code);
        const std::string line = fmt::format("setDevice {} id={}", kind, id_text(id));
        if (code != 0) return record(line, code);
        // known_device() also refuses null and unterminated ids, so the assignment below reads a
        // proper C string.
        if (!known_device(kind, id)) return record(line, -ERR_INVALID_ARGUMENT);
        engine_->device(kind) = id;
        return record(line, 0);
    }
    int get(const char* kind, char* id) {
        int code = 0;
        auto guard = engine_->usable(code);
        const std::string line = fmt::format("getDevice {}", kind);
        if (code != 0) return record(line, code);
        if (!id) return record(line, -ERR_INVALID_ARGUMENT);
        const std::string& current = engine_->device(kind);
        // Size plus one copies the terminator. Ids stored by set() are shorter than
        // MAX_DEVICE_ID_LENGTH, so they fit the caller's buffer with it; another writer of
        // engine_->device() has to keep to the same limit.
        std::memcpy(id, current.c_str(), current.size() + 1);
        return record(line, 0);
    }
    // A device volume of 0 to 255 or a mute, set or read under the devices' lock.
    int set_level(const std::string& line, int AudioLevels::*level, int value) {
        int code = 0;
        auto guard = engine_->usable(code);
        if (code != 0) return record(line, code);
        // Both ends are valid: 0 and 255 are stored, while -1 and 256 are refused and leave the
        // level unchanged.
        if (value < 0 || value > 255) return record(line, -ERR_INVALID_ARGUMENT);
        MediaDevices::instance().with_levels([&](AudioLevels& levels) { levels.*level = value; });
        return record(line, 0);
    }
    // T follows from the member pointer, int for the volumes and bool for the mutes, so out must
    // point to the same type. It is written only when the engine is usable.
    template <class T>
    int get_level(const std::string& line, T AudioLevels::*level, T* out) {
        int code = 0;
        auto guard = engine_->usable(code);
        if (code != 0) return record(line, code);
        if (!out) return record(line, -ERR_INVALID_ARGUMENT);
        *out = MediaDevices::instance().with_levels(
            [&](AudioLevels& levels) { return levels.*level; });
        return record(line, 0);
    }
    int set_mute(const std::string& line, bool AudioLevels::*mute, bool value) {
        int code = 0;
        auto guard = engine_->usable(code);
        if (code != 0) return record(line, code);
        MediaDevices::instance().with_levels([&](AudioLevels& levels) { levels.*mute = value; });
        return record(line, 0);
    }

  private:
    std::shared_ptr<RtcEngineImpl> engine_;
};

class VideoDeviceManager final : public rtc::IVideoDeviceManager, DeviceKinds {
  public:
    explicit VideoDeviceManager(std::shared_ptr<RtcEngineImpl> engine)
        : DeviceKinds(std::move(engine)) {}
    void release() override { delete this; }
    rtc::IVideoDeviceCollection* enumerateVideoDevices() override {
        return enumerate("video", "video");
    }
    int setDevice(const char id[rtc::MAX_DEVICE_ID_LENGTH]) override { return set("video", id); }
    int getDevice(char id[rtc::MAX_DEVICE_ID_LENGTH]) override { return get("video", id); }
};

// Playback and recording are separate kinds with their own lists and current devices, but both
// enumerate into the group "audio". Opening a recording collection while a playback one is
// unreleased is therefore counted as an overlap.
class AudioDeviceManager final : public rtc::IAudioDeviceManager, DeviceKinds {
  public:
    explicit AudioDeviceManager(std::shared_ptr<RtcEngineImpl> engine)
        : DeviceKinds(std::move(engine)) {}
    void release() override { delete this; }
    rtc::IAudioDeviceCollection* enumeratePlaybackDevices() override {
        return enumerate("playback", "audio");
    }
    rtc::IAudioDeviceCollection* enumerateRecordingDevices() override {
        return enumerate("recording", "audio");
    }
    int setPlaybackDevice(const char id[rtc::MAX_DEVICE_ID_LENGTH]) override {
        return set("playback", id);
    }
    int getPlaybackDevice(char id[rtc::MAX_DEVICE_ID_LENGTH]) override {
        return get("playback", id);
    }
    int setRecordingDevice(const char id[rtc::MAX_DEVICE_ID_LENGTH]) override {
        return set("recording", id);
    }
    int getRecordingDevice(char id[rtc::MAX_DEVICE_ID_LENGTH]) override {
        return get("recording", id);
    }
    int setPlaybackDeviceVolume(int volume) override {
        // The value goes into the line before it is checked, so a refused volume such as 300 still
        // shows in the log.
        return set_level(fmt::format("setPlaybackDeviceVolume volume={}", volume),
                         &AudioLevels::playback_volume, volume);
    }
    int getPlaybackDeviceVolume(int* volume) override {
        return get_level("getPlaybackDeviceVolume", &AudioLevels::playback_volume, volume);
    }
    int setPlaybackDeviceMute(bool mute) override {
        return set_mute(fmt::format("setPlaybackDeviceMute mute={}", mute),
                        &AudioLevels::playback_mute, mute);
    }
    int getPlaybackDeviceMute(bool* mute) override {
        return get_level("getPlaybackDeviceMute", &AudioLevels::playback_mute, mute);
    }
    int setRecordingDeviceVolume(int volume) override {
        return set_level(fmt::format("setRecordingDeviceVolume volume={}", volume),
                         &AudioLevels::recording_volume, volume);
    }
    int getRecordingDeviceVolume(int* volume) override {
        return get_level("getRecordingDeviceVolume", &AudioLevels::recording_volume, volume);
    }
    int setRecordingDeviceMute(bool mute) override {
        return set_mute(fmt::format("setRecordingDeviceMute mute={}", mute),
                        &AudioLevels::recording_mute, mute);
    }
    int getRecordingDeviceMute(bool* mute) override {
        return get_level("getRecordingDeviceMute", &AudioLevels::recording_mute, mute);
    }
};

class MediaEngine final : public media::IMediaEngine {
  public:
    explicit MediaEngine(std::shared_ptr<RtcEngineImpl> engine) : engine_(std::move(engine)) {}
    void release() override { delete this; }
    int registerVideoFrameObserver(media::IVideoFrameObserver* observer) override {
        // The guard ends with its block, before set_observer() waits for the frames in delivery.
        // Held across that wait, it could block an observer callback that calls into the engine,
        // and neither would finish.
        int code = 0;
        { auto guard = engine_->usable(code); }
        const std::string line =
            fmt::format("registerVideoFrameObserver {}", observer ? "observer" : "none");
        if (code != 0) return record(line, code);
        // Null removes the observer. On return the sink is no longer inside a callback of the
        // former one.
        engine_->sink().set_observer(observer);
        return record(line, 0);
    }
    int pushVideoFrame(media::base::ExternalVideoFrame* frame,
                       video_track_id_t videoTrackId) override {
        // There is no check and no log line here; the engine's answer is returned as it is.
        return engine_->push_custom_frame(frame, videoTrackId);
    }

  private:
    std::shared_ptr<RtcEngineImpl> engine_;
};

class Parameter final : public rtc::IVidozParameter {
  public:
    explicit Parameter(std::shared_ptr<RtcEngineImpl> engine) : engine_(std::move(engine)) {}
    void release() override { delete this; }
    int setParameters(const char* parameters) override {
        int code = 0;
        auto guard = engine_->usable(code);
        const std::string text = text_of(parameters);
        const std::string line = "setParameters " + text;
        if (code != 0) return record(line, code);
        // With exceptions off, nlohmann::json marks bad text as discarded instead of throwing.
        // Null parameters have become empty text, which fails here; [1] parses but is refused
        // because it is not an object, while {} is accepted.
        const auto parsed = nlohmann::json::parse(text, nullptr, false);
        if (parsed.is_discarded() || !parsed.is_object())
            return record(line, -ERR_INVALID_ARGUMENT);
        return record(line, 0);
    }

  private:
    std::shared_ptr<RtcEngineImpl> engine_;
};

}  // namespace

const char* known_device(const char* kind, const char* id) {
    // The result is the caller's own pointer, not a copy, so it lasts no longer than that buffer.
    return MediaDevices::instance().known(kind, id) ? id : nullptr;
}

// The new object takes over this reference to the engine. The caller owns the object and ends it
// with release(), not with delete.
IInterface* make_interface(std::shared_ptr<RtcEngineImpl> engine, INTERFACE_ID_TYPE iid) {
    switch (iid) {
        case VIDOZ_IID_AUDIO_DEVICE_MANAGER:
            return new AudioDeviceManager(std::move(engine));
        case VIDOZ_IID_VIDEO_DEVICE_MANAGER:
            return new VideoDeviceManager(std::move(engine));
        case VIDOZ_IID_PARAMETER_ENGINE:
            return new Parameter(std::move(engine));
        case VIDOZ_IID_MEDIA_ENGINE:
            return new MediaEngine(std::move(engine));
    }
    return nullptr;
}

}  // namespace vidoz::standin
