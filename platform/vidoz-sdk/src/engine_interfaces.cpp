#include "engine_interfaces.hpp"

#include <fmt/format.h>

#include <array>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string_view>

#include "call_log.hpp"

namespace vidoz::standin {

namespace {

struct Device {
    const char* kind;
    const char* name;
    const char* id;
};

constexpr std::array kDevices{
    Device{"video", "Stand-in Camera A", "standin-camera-a"},
    Device{"video", "Stand-in Camera B", "standin-camera-b"},
    Device{"playback", "Stand-in Speaker", "standin-speaker"},
    Device{"recording", "Stand-in Microphone", "standin-microphone"},
};

int record(std::string line, int code) {
    CallLog::instance().append(fmt::format("{} -> {}", line, code));
    return code;
}

void copy_text(char* buffer, std::string_view text) {
    const std::size_t length = std::min(text.size(), std::size_t{rtc::MAX_DEVICE_ID_LENGTH - 1});
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
}

// The text for the log of an id buffer that may lack its terminator.
std::string id_text(const char* id) {
    if (!id) return "<null>";
    const std::size_t length = strnlen(id, rtc::MAX_DEVICE_ID_LENGTH);
    if (length == rtc::MAX_DEVICE_ID_LENGTH) return "<unterminated>";
    return std::string(id, length);
}

class Collection final : public rtc::IDeviceCollection {
  public:
    explicit Collection(const char* kind) {
        for (const Device& device : kDevices)
            if (std::string_view(device.kind) == kind) devices_.push_back(&device);
    }
    void release() override { delete this; }
    int getCount() override { return static_cast<int>(devices_.size()); }
    int getDevice(int index, char name[rtc::MAX_DEVICE_ID_LENGTH],
                  char id[rtc::MAX_DEVICE_ID_LENGTH]) override {
        if (!name || !id || index < 0 || index >= getCount()) return -ERR_INVALID_ARGUMENT;
        copy_text(name, devices_[index]->name);
        copy_text(id, devices_[index]->id);
        return 0;
    }
    int getDefaultDevice(char name[rtc::MAX_DEVICE_ID_LENGTH],
                         char id[rtc::MAX_DEVICE_ID_LENGTH]) override {
        return getDevice(0, name, id);
    }

  private:
    std::vector<const Device*> devices_;
};

// What both device managers do: enumerate, set and read the current device of a kind.
class DeviceKinds {
  protected:
    explicit DeviceKinds(std::shared_ptr<RtcEngineImpl> engine) : engine_(std::move(engine)) {}

    rtc::IDeviceCollection* enumerate(const char* kind) {
        int code = 0;
        auto guard = engine_->usable(code);
        record(fmt::format("enumerateDevices {}", kind), code);
        return code == 0 ? new Collection(kind) : nullptr;
    }
    int set(const char* kind, const char* id) {
        int code = 0;
        auto guard = engine_->usable(code);
        const std::string line = fmt::format("setDevice {} id={}", kind, id_text(id));
        if (code != 0) return record(line, code);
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
        copy_text(id, engine_->device(kind));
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
    rtc::IDeviceCollection* enumerateVideoDevices() override { return enumerate("video"); }
    int setDevice(const char id[rtc::MAX_DEVICE_ID_LENGTH]) override { return set("video", id); }
    int getDevice(char id[rtc::MAX_DEVICE_ID_LENGTH]) override { return get("video", id); }
};

class AudioDeviceManager final : public rtc::IAudioDeviceManager, DeviceKinds {
  public:
    explicit AudioDeviceManager(std::shared_ptr<RtcEngineImpl> engine)
        : DeviceKinds(std::move(engine)) {}
    void release() override { delete this; }
    rtc::IDeviceCollection* enumeratePlaybackDevices() override { return enumerate("playback"); }
    rtc::IDeviceCollection* enumerateRecordingDevices() override { return enumerate("recording"); }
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
};

class MediaEngine final : public media::IMediaEngine {
  public:
    explicit MediaEngine(std::shared_ptr<RtcEngineImpl> engine) : engine_(std::move(engine)) {}
    void release() override { delete this; }
    int registerVideoFrameObserver(media::IVideoFrameObserver* observer) override {
        int code = 0;
        { auto guard = engine_->usable(code); }
        const std::string line =
            fmt::format("registerVideoFrameObserver {}", observer ? "observer" : "none");
        if (code != 0) return record(line, code);
        engine_->sink().set_observer(observer);
        return record(line, 0);
    }
    int pushVideoFrame(media::base::ExternalVideoFrame* frame,
                       video_track_id_t videoTrackId) override {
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
        const std::string text = parameters ? parameters : "";
        const std::string line = "setParameters " + text;
        if (code != 0) return record(line, code);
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
    if (!id || strnlen(id, rtc::MAX_DEVICE_ID_LENGTH) == rtc::MAX_DEVICE_ID_LENGTH) return nullptr;
    for (const Device& device : kDevices)
        if (std::string_view(device.kind) == kind && std::string_view(device.id) == id) return id;
    return nullptr;
}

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
