// Changes the stand-in's shared system state from outside, as another application would, through
// the HAL's calls (with the same settings as the processes it acts on):
//
//   core_audio_standin_ctl list                            one JSON line per device
//   core_audio_standin_ctl set-default-output <device>     <device>: its uid or object ID
//   core_audio_standin_ctl set-system-output <device>
//   core_audio_standin_ctl set-default-input <device>
//   core_audio_standin_ctl set-rate <device> <rate>
//   core_audio_standin_ctl set-format <device> input|output <rate>
//
// Exit status 0, or 1 with a line on standard error.

#include <fmt/format.h>

#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core_audio/audio_hardware.h"
#include "core_foundation_lite/cf_base.h"
#include "core_foundation_lite/cf_string.h"

namespace {

// Returns 1, the process's failure status, so that a caller can report and give up in one return
// statement.
int fail(const std::string& text) {
    std::fprintf(stderr, "core_audio_standin_ctl: %s\n", text.c_str());
    return 1;
}

// The scope stays global unless given; has_stream and set-format pass the input or output scope to
// pick one side of a device.
AudioObjectPropertyAddress at(AudioObjectPropertySelector selector,
                              AudioObjectPropertyScope scope = kAudioObjectPropertyScopeGlobal) {
    return {selector, scope, kAudioObjectPropertyElementMain};
}

// T has to be the property's own type, since the call is told only a byte count. An empty result
// means the call failed, which keeps a failure apart from a value of zero.
template <class T>
std::optional<T> read(AudioObjectID object, AudioObjectPropertyAddress address) {
    T value{};
    UInt32 size = sizeof value;  // NOLINT(bugprone-sizeof-expression): T may be a reference
    if (AudioObjectGetPropertyData(object, &address, 0, nullptr, &size, &value) != 0)
        return std::nullopt;
    return value;
}

// Gives an empty string when the property cannot be read or holds no string.
std::string text(AudioObjectID object, AudioObjectPropertySelector selector) {
    auto value = read<CFStringRef>(object, at(selector));
    if (!value || !*value) return {};
    char buffer[512] = {};
    CFStringGetCString(*value, buffer, sizeof buffer, kCFStringEncodingUTF8);
    // The reference handed out by the read belongs to this function; the text is already copied to
    // the buffer.
    CFRelease(*value);
    return buffer;
}

std::vector<AudioObjectID> devices() {
    const auto address = at(kAudioHardwarePropertyDevices);
    UInt32 size = 0;
    if (AudioObjectGetPropertyDataSize(kAudioObjectSystemObject, &address, 0, nullptr, &size) != 0)
        return {};
    // The extra slot gives data() real storage even when the size is 0, while the call is still
    // offered only `size` bytes: two devices make 8 bytes and three slots.
    std::vector<AudioObjectID> ids(size / sizeof(AudioObjectID) + 1);
    if (AudioObjectGetPropertyData(kAudioObjectSystemObject, &address, 0, nullptr, &size,
                                   ids.data()) != 0)
        return {};
    // The second call leaves in `size` what it wrote, so this drops the extra slot and any device
    // that went away between the two calls.
    ids.resize(size / sizeof(AudioObjectID));
    return ids;
}

// Takes the first device in list order that matches either way; the ID is compared as decimal
// text, so "042" does not find object 42.
std::optional<AudioObjectID> device_named(const std::string& name) {
    for (AudioObjectID id : devices())
        if (text(id, kAudioDevicePropertyDeviceUID) == name || std::to_string(id) == name)
            return id;
    return std::nullopt;
}

// Asks only for the size of the stream list: above 0 bytes means at least one stream, and a failed
// call counts as none.
bool has_stream(AudioObjectID device, AudioObjectPropertyScope scope) {
    const auto address = at(kAudioDevicePropertyStreams, scope);
    UInt32 size = 0;
    return AudioObjectGetPropertyDataSize(device, &address, 0, nullptr, &size) == 0 && size > 0;
}

int list() {
    const auto default_input =
        read<AudioObjectID>(kAudioObjectSystemObject, at(kAudioHardwarePropertyDefaultInputDevice));
    const auto default_output = read<AudioObjectID>(kAudioObjectSystemObject,
                                                    at(kAudioHardwarePropertyDefaultOutputDevice));
    const auto system_output = read<AudioObjectID>(
        kAudioObjectSystemObject, at(kAudioHardwarePropertyDefaultSystemOutputDevice));
    for (AudioObjectID id : devices()) {
        // The ordered JSON type prints the keys as written here. A default that could not be read
        // is an empty optional, which equals no ID, so its flag is false on each line.
        nlohmann::ordered_json line = {
            {"id", id},
            {"uid", text(id, kAudioDevicePropertyDeviceUID)},
            {"name", text(id, kAudioObjectPropertyName)},
            {"input", has_stream(id, kAudioObjectPropertyScopeInput)},
            {"output", has_stream(id, kAudioObjectPropertyScopeOutput)},
            {"sample_rate",
             read<Float64>(id, at(kAudioDevicePropertyNominalSampleRate)).value_or(0.0)},
            {"default_input", default_input == id},
            {"default_output", default_output == id},
            {"default_system_output", system_output == id}};
        std::printf("%s\n", line.dump().c_str());
    }
    return 0;
}

// `what` is the command's name for the error message. The size sent is that of T, so the caller
// must pass exactly the type the property takes.
template <class T>
int set(AudioObjectID object, AudioObjectPropertyAddress address, const T& value,
        const char* what) {
    const OSStatus status =
        AudioObjectSetPropertyData(object, &address, 0, nullptr, sizeof value, &value);
    return status == 0 ? 0 : fail(fmt::format("{} of {} failed: {}", what, object, status));
}

int run(const std::vector<std::string>& args) {
    if (args.size() == 1 && args[0] == "list") return list();
    if (args.size() < 2)
        return fail(
            "usage: list | set-default-output | set-system-output | set-default-input | set-rate | "
            "set-format");
    // The device is looked up before the command's name is examined, so a wrong device is reported
    // first even if the command is unknown too.
    const auto device = device_named(args[1]);
    if (!device) return fail(fmt::format("no device \"{}\"", args[1]));
    const std::pair<const char*, AudioObjectPropertySelector> defaults[] = {
        {"set-default-output", kAudioHardwarePropertyDefaultOutputDevice},
        {"set-system-output", kAudioHardwarePropertyDefaultSystemOutputDevice},
        {"set-default-input", kAudioHardwarePropertyDefaultInputDevice}};
    // The defaults are properties of the system object whose value is a device's ID, so here the
    // device is the value and not the object changed.
    for (const auto& [command, selector] : defaults)
        if (args.size() == 2 && args[0] == command)
            return set(kAudioObjectSystemObject, at(selector), *device, command);
    char* end = nullptr;
    // From here on the last argument has to be a rate. strtod leaves `end` at the first character
    // it did not use: "48000" ends at the terminating zero and passes, "48k" stops at the "k" and
    // is refused. Empty text needs its own test, because there `end` is at the terminating zero as
    // well.
    const double rate = std::strtod(args.back().c_str(), &end);
    if (args.back().empty() || *end != '\0')
        return fail(fmt::format("\"{}\" is no rate", args.back()));
    if (args.size() == 3 && args[0] == "set-rate")
        return set(*device, at(kAudioDevicePropertyNominalSampleRate), Float64{rate}, "set-rate");
    if (args.size() == 4 && args[0] == "set-format" &&
        (args[2] == "input" || args[2] == "output")) {
        const auto scope =
            args[2] == "input" ? kAudioObjectPropertyScopeInput : kAudioObjectPropertyScopeOutput;
        // The format is written as a whole, so the current one is read first and only its rate is
        // replaced; channels and sample layout go back as they were.
        auto format =
            read<AudioStreamBasicDescription>(*device, at(kAudioDevicePropertyStreamFormat, scope));
        if (!format) return fail(fmt::format("{} has no {} format", args[1], args[2]));
        format->mSampleRate = rate;
        return set(*device, at(kAudioDevicePropertyStreamFormat, scope), *format, "set-format");
    }
    return fail(fmt::format("cannot read the command \"{}\"", args[0]));
}

}  // namespace

int main(int argc, char** argv) { return run(std::vector<std::string>(argv + 1, argv + argc)); }
