#pragma once
// The hold of the system's sound output on the loopback device "Veltrano" while the relay runs:
// the user's default output and default system output are remembered, the loopback device is
// made the default output and kept so (a change away is undone at once), the proxied device is
// switched on request, and the user's devices are given back at the end. Main thread only.

#include <optional>
#include <string>

#include "audio_relay/notification_center.hpp"
#include "core_audio/core_audio_types.h"

namespace audio_relay {

enum class DeviceType { proxy, proxied };

struct OutputHold {
    static inline const std::string kProxyName = "Veltrano";

    static inline std::optional<UInt32> proxyOutputDeviceId;
    static inline std::optional<UInt32> proxiedOutputDeviceId;
    static inline std::optional<UInt32> defaultOutputDeviceId;
    static inline std::optional<UInt32> defaultSystemOutputDeviceId;
    static inline float defaultOutputDeviceVolume = 0.3f;
    static inline std::optional<NotificationCenter::Token> defaultOutputChangeObserver;
    static inline std::optional<NotificationCenter::Token> defaultSystemOutputChangeObserver;
    static inline bool outputDeviceChangeEventMonitorIsRunning = false;

    // End the process with status 1 after an error record when a device is missing.
    static void initHoldDevice(UInt32 proxiedId);
    static void storeUserDefaultSetting();
    static void startHoldOutputDevice();
    static void stopHoldOutputDevice();
    static void changeProxiedDevice(UInt32 proxiedId);
    static void setVolume(UInt32 deviceId, DeviceType type);
    static bool storeProxiedOutputDevice(UInt32 deviceId);
    static void checkAndSetProxyDevice();
    static void systemOutputChanged();
};

// Optional(73) for a value, nil for none.
std::string describeOptional(const std::optional<UInt32>& value);

}  // namespace audio_relay
