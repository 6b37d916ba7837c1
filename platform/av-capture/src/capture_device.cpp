/*
 * Finds the HAL's input devices and turns the IO cycles of one of them into timed sample buffers.
 * The helpers read HAL properties, and a failed read becomes an empty or zero result, which the
 * device listing uses to leave out devices without input channels or a unique id. An input is
 * created from a device and its stream format, then registers an IO proc whose context is a
 * heap-allocated Delivery. The HAL calls that proc while the device runs, so the Delivery has to
 * outlive the registration: stopping ends the IO first and frees the Delivery last.
 */
#include "av_capture/capture_device.hpp"

#include <fmt/format.h>

#include <cstddef>

#include "core_audio/audio_hardware.h"
#include "core_foundation_lite/cf_string.h"

namespace av_capture {
namespace {

AudioObjectPropertyAddress address(AudioObjectPropertySelector selector,
                                   AudioObjectPropertyScope scope) {
    return {selector, scope, kAudioObjectPropertyElementMain};
}

// The usual HAL pair of calls: ask for the size, then for the data. A size of 12 bytes makes room
// for three 4-byte ids.
std::vector<AudioObjectID> hal_devices() {
    const auto list = address(kAudioHardwarePropertyDevices, kAudioObjectPropertyScopeGlobal);
    UInt32 size = 0;
    if (AudioObjectGetPropertyDataSize(kAudioObjectSystemObject, &list, 0, nullptr, &size) != 0)
        return {};
    std::vector<AudioObjectID> ids(size / sizeof(AudioObjectID));
    if (ids.empty() || AudioObjectGetPropertyData(kAudioObjectSystemObject, &list, 0, nullptr,
                                                  &size, ids.data()) != 0)
        return {};
    // The second call writes back the size it really filled, so a list that became shorter in
    // between leaves no zero ids at the end.
    ids.resize(size / sizeof(AudioObjectID));
    return ids;
}

// Sums the channels over the device's input buffers: one buffer of 2 channels and one of 1 give 3.
// A failed read counts as no input.
std::uint32_t input_channels(AudioObjectID device) {
    const auto layout =
        address(kAudioDevicePropertyStreamConfiguration, kAudioObjectPropertyScopeInput);
    UInt32 size = 0;
    if (AudioObjectGetPropertyDataSize(device, &layout, 0, nullptr, &size) != 0 ||
        size < offsetof(AudioBufferList, mBuffers))
        return 0;
    // AudioBufferList has a variable length, so it is read into raw room of the reported size.
    // Elements of max_align_t give that room the alignment the struct needs, and the extra one
    // covers the remainder: with 16-byte elements, 40 bytes need 40 / 16 + 1 = 3.
    std::vector<std::max_align_t> room(size / sizeof(std::max_align_t) + 1);
    auto* buffers = reinterpret_cast<AudioBufferList*>(room.data());
    if (AudioObjectGetPropertyData(device, &layout, 0, nullptr, &size, buffers) != 0) return 0;
    std::uint32_t channels = 0;
    for (UInt32 i = 0; i < buffers->mNumberBuffers; ++i)
        channels += buffers->mBuffers[i].mNumberChannels;
    return channels;
}

// Empty when the read fails or the text doesn't fit the buffer as UTF-8 with its terminator. The
// caller owns the string the property hands out, so it is released on both outcomes of the
// conversion.
std::string unique_id(AudioObjectID device) {
    const auto uid = address(kAudioDevicePropertyDeviceUID, kAudioObjectPropertyScopeGlobal);
    CFStringRef text = nullptr;
    // The property's value is the string reference itself.
    UInt32 size = sizeof text;  // NOLINT(bugprone-sizeof-expression)
    if (AudioObjectGetPropertyData(device, &uid, 0, nullptr, &size, &text) != 0 || !text) return {};
    char buffer[1024] = {};
    const bool read = CFStringGetCString(text, buffer, sizeof buffer, kCFStringEncodingUTF8);
    CFRelease(text);
    return read ? buffer : "";
}

std::string device_name(AudioObjectID device) {
    const auto name = address(kAudioDevicePropertyDeviceName, kAudioObjectPropertyScopeGlobal);
    char buffer[1024] = {};
    // One byte is held back so that the zeroed buffer stays terminated. The length is then bounded
    // by the size the HAL returned, whether or not that size counts a terminator.
    UInt32 size = sizeof buffer - 1;
    if (AudioObjectGetPropertyData(device, &name, 0, nullptr, &size, buffer) != 0) return {};
    return std::string(buffer, strnlen(buffer, size));
}

}  // namespace

std::vector<std::shared_ptr<CaptureDevice>> CaptureDevice::devicesWithMediaType(MediaType type) {
    std::vector<std::shared_ptr<CaptureDevice>> devices;
    if (type != MediaType::audio) return devices;
    for (AudioObjectID id : hal_devices()) {
        if (input_channels(id) == 0) continue;
        std::string uid = unique_id(id);
        // The unique id is what a device is looked up by, so a device without one is left out. One
        // whose name can't be read is still listed, with an empty name.
        if (!uid.empty())
            devices.push_back(std::make_shared<CaptureDevice>(id, std::move(uid), device_name(id)));
    }
    return devices;
}

// Scans the HAL anew on each call, so two lookups of one id give separate objects. The first match
// wins, and null means that no input device has the id now.
std::shared_ptr<CaptureDevice> CaptureDevice::deviceWithUniqueID(const std::string& uniqueID) {
    for (auto& device : devicesWithMediaType(MediaType::audio))
        if (device->uniqueID() == uniqueID) return device;
    return nullptr;
}

std::string CaptureDevice::description() const {
    return fmt::format("<AVCaptureHALDevice: [{}][{}]>", localizedName_, uniqueID_);
}

// The device's IO thread hands each cycle's input to the sink, timed by the cycle's sample time.
struct CaptureDeviceInput::Delivery {
    SampleSink sink;
    double rate = 0;
    std::uint32_t channels = 0;
    AudioObjectID device = 0;
    AudioDeviceIOProcID proc = nullptr;

    // Runs on the HAL's IO thread, and the sink is called right here, within the cycle. A cycle
    // without input data is skipped and still reports success.
    static OSStatus cycle(AudioObjectID, const AudioTimeStamp*, const AudioBufferList* input,
                          const AudioTimeStamp* inputTime, AudioBufferList*, const AudioTimeStamp*,
                          void* context) {
        auto* delivery = static_cast<Delivery*>(context);
        if (!input || input->mNumberBuffers == 0 || !input->mBuffers[0].mData) return 0;
        const AudioBuffer& buffer = input->mBuffers[0];
        auto frames = std::make_shared<AudioFrames>();
        frames->sampleRate = delivery->rate;
        frames->channels = buffer.mNumberChannels;
        const auto* samples = static_cast<const float*>(buffer.mData);
        // The samples are copied because the HAL's buffer is only lent for the cycle. 4096 bytes
        // are 1024 floats, which for two channels make 512 frames and, at 48000 Hz, a duration of
        // 512/48000 s.
        frames->interleaved.assign(samples, samples + buffer.mDataByteSize / sizeof(float));
        const auto rate = static_cast<std::int32_t>(delivery->rate);
        SampleBuffer sample;
        sample.formatDescription = MediaType::audio;
        sample.presentationTime =
            CMTime{inputTime ? static_cast<std::int64_t>(inputTime->mSampleTime) : 0, rate};
        sample.duration = CMTime{static_cast<std::int64_t>(frames->frameCount()), rate};
        sample.audio = std::move(frames);
        delivery->sink(std::move(sample));
        return 0;
    }
};

std::expected<std::shared_ptr<CaptureDeviceInput>, std::string> CaptureDeviceInput::create(
    const std::shared_ptr<CaptureDevice>& device) {
    if (!device) return std::unexpected("no device");
    const auto format = address(kAudioDevicePropertyStreamFormat, kAudioObjectPropertyScopeInput);
    AudioStreamBasicDescription description{};
    UInt32 size = sizeof description;
    if (const OSStatus status = AudioObjectGetPropertyData(device->audioObjectID(), &format, 0,
                                                           nullptr, &size, &description);
        status != 0)
        return std::unexpected(fmt::format(
            "Error Domain=NSOSStatusErrorDomain Code={} \"the device has no input\"", status));
    // The constructor is private, which std::make_shared can't reach, so the object is made with
    // new.
    return std::shared_ptr<CaptureDeviceInput>(
        new CaptureDeviceInput(device, description.mSampleRate, description.mChannelsPerFrame));
}

CaptureDeviceInput::CaptureDeviceInput(std::shared_ptr<CaptureDevice> device, double rate,
                                       std::uint32_t channels)
    : device_(std::move(device)), sampleRate_(rate), channels_(channels) {}

CaptureDeviceInput::~CaptureDeviceInput() { stopDelivering(); }

std::string CaptureDeviceInput::description() const {
    return fmt::format("<AVCaptureDeviceInput: {}>", device_->description());
}

// Does nothing while a delivery is already in place.
void CaptureDeviceInput::startDelivering(SampleSink sink, InputFailure /*failed*/) {
    if (delivery_) return;
    auto delivery = std::make_unique<Delivery>();
    delivery->sink = std::move(sink);
    delivery->rate = sampleRate_;
    delivery->channels = channels_;
    delivery->device = device_->audioObjectID();
    // The HAL keeps the raw pointer as the context of every cycle. Moving the unique_ptr into the
    // member later doesn't move the Delivery, so cycles that come before that assignment already
    // see a complete object.
    if (AudioDeviceCreateIOProcID(delivery->device, &Delivery::cycle, delivery.get(),
                                  &delivery->proc) != 0)
        return;
    if (AudioDeviceStart(delivery->device, delivery->proc) != 0) {
        AudioDeviceDestroyIOProcID(delivery->device, delivery->proc);
        return;
    }
    // Set only once the device has started, so a non-null member means there is an IO proc to stop
    // and destroy.
    delivery_ = std::move(delivery);
}

// May be called repeatedly or without a start; the destructor relies on that. The order matters:
// the IO is stopped and the proc removed before the Delivery, their context, is freed.
void CaptureDeviceInput::stopDelivering() {
    if (!delivery_) return;
    AudioDeviceStop(delivery_->device, delivery_->proc);
    AudioDeviceDestroyIOProcID(delivery_->device, delivery_->proc);
    delivery_.reset();
}

}  // namespace av_capture
