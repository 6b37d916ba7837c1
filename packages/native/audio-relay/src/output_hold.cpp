/*
 * Keeps the default output on the device named kProxyName while the relay runs and gives the
 * user's devices back afterwards. `initHoldDevice` stores the current defaults before it switches
 * to the proxy, `startHoldOutputDevice` then watches for changes and switches back, and
 * `stopHoldOutputDevice` ends the watch and restores what was stored. `changeProxiedDevice`
 * rebuilds the play-through for another target. The steps share the stored ids, so they must run
 * in that order; the change observers run on the main queue.
 */
#include "audio_relay/output_hold.hpp"

#include <fmt/format.h>

#include "audio_relay/hardware.hpp"
#include "audio_relay/relay_state.hpp"
#include "tool_base/cli.hpp"
#include "tool_base/logger.hpp"

namespace audio_relay {

namespace {

constexpr auto kOutput = kAudioObjectPropertyScopeOutput;

// Searches the output devices present now, so an unplugged device or one without output streams
// gives nullopt instead of a stale handle.
std::optional<AudioHardwareDevice> output_device(std::optional<UInt32> id) {
    if (!id) return std::nullopt;
    for (const auto& device : AudioHardware::shared().allOutputDevices())
        if (device.id == *id) return device;
    return std::nullopt;
}

// A set-up that cannot hold the output is a failed start: status 1.
[[noreturn]] void end_set_up(const char* function, const std::string& message) {
    tool_base::logger().error(function, message);
    tool_base::CLI::exitProcess(1);
    std::abort();  // exitProcess returns only while an exit is in progress, never at set-up
}

}  // namespace

// Log text: 73 becomes "Optional(73)" and no value becomes "nil".
std::string describeOptional(const std::optional<UInt32>& value) {
    return value ? fmt::format("Optional({})", *value) : "nil";
}

// Must run before the default output is switched, or the proxy itself would be stored as the
// user's choice. A missing default device ends the process, while an unreadable volume is logged
// and leaves the stored volume as it was.
void OutputHold::storeUserDefaultSetting() {
    constexpr const char* kFunction = "storeUserDefaultSetting()";
    auto& hardware = AudioHardware::shared();
    const auto output = hardware.defaultOutputDevice();
    if (!output) end_set_up(kFunction, "no default output device found!");
    defaultOutputDeviceId = output->id;
    if (const auto volume = output->virtualMainVolume(kOutput))
        defaultOutputDeviceVolume = *volume;
    else
        tool_base::logger().error(kFunction,
                                  "get userDefaultOutput volume fail: " + output->name());
    const auto system = hardware.defaultSystemOutputDevice();
    if (!system) end_set_up(kFunction, "no default system output device found!");
    defaultSystemOutputDeviceId = system->id;
    tool_base::logger().info(kFunction,
                             fmt::format("store default output device, name: {}, id: "
                                         "{}, volume: {}",
                                         output->name(), output->id, defaultOutputDeviceVolume));
    tool_base::logger().info(
        kFunction, fmt::format("store system default output device, name: {}, id: {}, volume: 0.2",
                               system->name(), system->id));
}

// The checks that can end the process all come before the switch to the proxy, so a failed set-up
// leaves the user's default output alone.
void OutputHold::initHoldDevice(UInt32 proxiedId) {
    constexpr const char* kFunction = "initHoldDevice(proxiedId:)";
    storeUserDefaultSetting();
    auto& hardware = AudioHardware::shared();
    // The first output device with the proxy's name wins.
    for (const auto& device : hardware.allOutputDevices())
        if (device.name() == kProxyName) {
            proxyOutputDeviceId = device.id;
            break;
        }
    if (!proxyOutputDeviceId) end_set_up(kFunction, "no proxy(Veltrano) output device found!");
    // Zero means that no proxied device is chosen yet; the stored id is then left as it is and the
    // existence check is skipped.
    if (proxiedId != 0) {
        bool found = false;
        for (const auto& device : hardware.allDevices()) found = found || device.id == proxiedId;
        if (!found)
            end_set_up(kFunction, fmt::format("no proxied({}) output device found!", proxiedId));
        proxiedOutputDeviceId = proxiedId;
    }
    // Playing the proxy into itself would feed the relay its own output.
    if (proxiedOutputDeviceId && proxiedOutputDeviceId == proxyOutputDeviceId)
        end_set_up(kFunction, "the proxied device id cannot equal to proxy(Veltrano) device id!");
    AudioHardwareDevice(*proxyOutputDeviceId).setAsDefaultOutputDevice();
    setVolume(*proxyOutputDeviceId, DeviceType::proxy);
}

void OutputHold::startHoldOutputDevice() {
    tool_base::logger().info("startHoldOutputDevice()",
                             fmt::format("start hold outpout device, input: {}, output: {}",
                                         describeOptional(proxyOutputDeviceId),
                                         describeOptional(proxiedOutputDeviceId)));
    // Reported by the status request as "outoutMonitor".
    outputDeviceChangeEventMonitorIsRunning = true;
    auto& center = NotificationCenter::defaultCenter();
    AudioHardware::shared();  // posts the notifications from now on
    defaultOutputChangeObserver =
        center.addObserver(AudioHardware::defaultOutputDeviceChanged, dispatch_get_main_queue(),
                           [] { checkAndSetProxyDevice(); });
    defaultSystemOutputChangeObserver =
        center.addObserver(AudioHardware::defaultSystemOutputDeviceChanged,
                           dispatch_get_main_queue(), [] { systemOutputChanged(); });
}

// Changes of the system output are logged but not undone; only the default output is held.
void OutputHold::systemOutputChanged() {
    if (const auto system = AudioHardware::shared().defaultSystemOutputDevice())
        tool_base::logger().info("systemOutputChanged()",
                                 fmt::format("systemOutputChanged to {}", system->id));
}

// Makes the proxy the default output again if another device has taken over. It is found by name,
// not by stored id, so it is still recognised if it comes back with a new id. Setting it raises
// another change notice; the isDefaultOutputDevice test then finds nothing to do, which keeps the
// observer from triggering itself endlessly.
void OutputHold::checkAndSetProxyDevice() {
    for (const auto& device : AudioHardware::shared().allOutputDevices())
        if (device.name() == kProxyName && !device.isDefaultOutputDevice()) {
            device.setAsDefaultOutputDevice();
            return;
        }
}

void OutputHold::stopHoldOutputDevice() {
    constexpr const char* kFunction = "stopHoldOutputDevice()";
    tool_base::logger().info(
        kFunction,
        "remove hold out device observer, set the user output device to default output "
        "device");
    auto& center = NotificationCenter::defaultCenter();
    // The observers go before the restore, or the restore would look like a change and the proxy
    // would be set again. Removing a token also cancels notices already queued, since delivery
    // looks the token up. An empty token, as when the hold was never started, is skipped.
    for (auto* observer : {&defaultOutputChangeObserver, &defaultSystemOutputChangeObserver})
        if (*observer) center.removeObserver(**observer);
    // Looked up afresh because the user's device may have been unplugged while the relay ran.
    const auto output = output_device(defaultOutputDeviceId);
    if (!output) {
        tool_base::logger().error(kFunction, "can not found defaultOutputDeviceId: " +
                                                 describeOptional(defaultOutputDeviceId));
        return;
    }
    output->setAsDefaultOutputDevice();
    const auto system = output_device(defaultSystemOutputDeviceId);
    if (!system) {
        tool_base::logger().error(kFunction, "can not found defaultSystemOutputDeviceId: " +
                                                 describeOptional(defaultSystemOutputDeviceId));
        return;
    }
    system->setAsDefaultSystemOutputDevice();
    outputDeviceChangeEventMonitorIsRunning = false;
    tool_base::logger().info(
        kFunction,
        fmt::format("resume the default output device({}) and default system output device({})",
                    describeOptional(defaultOutputDeviceId),
                    describeOptional(defaultSystemOutputDeviceId)));
}

// Sets a fixed level by role: 0.3 for the proxy and 0.999 for the proxied device. A device that is
// not among the present outputs is logged and left out.
void OutputHold::setVolume(UInt32 deviceId, DeviceType type) {
    constexpr const char* kFunction = "setVolume(deviceId:type:)";
    const float volume = type == DeviceType::proxy ? 0.3f : 0.999f;
    const auto device = output_device(deviceId);
    if (!device) {
        tool_base::logger().error(kFunction,
                                  fmt::format("set volume deviceId {} not found", deviceId));
        return;
    }
    // Devices differ in the controls they offer, so each one is tested first. The main volume and
    // the channels are not alternatives: a device with both gets both set.
    if (device->canSetVirtualMainVolume(kOutput)) {
        device->setVirtualMainVolume(volume, kOutput);
        tool_base::logger().info(
            kFunction, fmt::format("{} set virtual main output volume: {}", deviceId, volume));
    }
    for (UInt32 channel : {1u, 2u})
        if (device->canSetVolume(channel, kOutput)) {
            device->setVolume(volume, channel, kOutput);
            tool_base::logger().info(kFunction, fmt::format("{} set channel {} output volume: {}",
                                                            deviceId, channel, volume));
        }
}

// Stores the id only if it belongs to a present output device; on false the earlier id stays in
// force.
bool OutputHold::storeProxiedOutputDevice(UInt32 deviceId) {
    constexpr const char* kFunction = "storeProxiedOutputDevice(deviceId:)";
    const auto device = output_device(deviceId);
    if (!device) {
        tool_base::logger().error(
            kFunction,
            fmt::format("storeProxiedOutputDevice, the given decviceId: {} is invalid", deviceId));
        return false;
    }
    proxiedOutputDeviceId = deviceId;
    tool_base::logger().info(
        kFunction,
        "storeProxiedOutputDevice use given, output device change to: " + device->description());
    return true;
}

// Points the play-through at another device. If 73 is in use and 80 is asked for, 80 is stored,
// the engine is deleted, and a new one from the proxy to 80 is created and started unless the
// relay is paused. Asking for 73 again skips the store but still rebuilds the engine. Zero only
// makes sure that the proxy is the default output.
void OutputHold::changeProxiedDevice(UInt32 proxiedId) {
    constexpr const char* kFunction = "changeProxiedDevice(proxiedId:)";
    if (proxiedId == 0) {
        checkAndSetProxyDevice();
        return;
    }
    // An unset optional differs from every id, so the first device chosen goes through the store
    // and its check.
    if (proxiedId != proxiedOutputDeviceId && !storeProxiedOutputDevice(proxiedId)) {
        tool_base::logger().error(
            kFunction,
            fmt::format("storeProxiedOutputDevice : {}, return false, stop changeProxiedDevice",
                        proxiedId));
        return;
    }
    checkAndSetProxyDevice();
    auto& host = *RelayState::playThroughHost;
    // An engine gets its pair of devices when it is created, so a new target needs a new engine;
    // the old one goes first.
    host.deletePlayThrough();
    host.createPlayThrough(proxyOutputDeviceId.value_or(0), proxiedOutputDeviceId.value_or(0));
    // While paused, the new engine is left unstarted; a later resume starts it through the same
    // host.
    if (RelayState::throughIsPaused) {
        tool_base::logger().info(
            kFunction, "through process is paused: true, ignore output device change event");
        return;
    }
    host.start();
    tool_base::logger().info(
        kFunction, fmt::format("changeProxiedDevice, proxy device: {}, proxied device: {}",
                               describeOptional(proxyOutputDeviceId),
                               describeOptional(proxiedOutputDeviceId)));
}

}  // namespace audio_relay
