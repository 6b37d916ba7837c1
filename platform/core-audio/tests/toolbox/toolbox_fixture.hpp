/*
 * Thin wrappers let a test make a unit in one call and pass typed values where the C interface
 * takes a pointer and a size. A polling wait lets the test thread follow callbacks that run
 * elsewhere.
 */
#pragma once
// Units on configured stand-in devices: helpers to make and set them up.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "core_audio/audio_toolbox.h"
#include "standin_fixture.hpp"

namespace toolbox_test {

// Takes the first match. The checks do not stop the test, so after a failure the result can be
// null.
inline AudioUnit newUnit(OSType type, OSType subType) {
    const AudioComponentDescription description{type, subType, kAudioUnitManufacturer_Apple, 0, 0};
    AudioComponent component = AudioComponentFindNext(nullptr, &description);
    EXPECT_NE(component, nullptr);
    AudioUnit unit = nullptr;
    EXPECT_EQ(AudioComponentInstanceNew(component, &unit), 0);
    return unit;
}

template <class T>
OSStatus setProperty(AudioUnit unit, AudioUnitPropertyID id, AudioUnitScope scope,
                     AudioUnitElement element, const T& value) {
    // The size comes from T, so callers must pass the property's exact type, such as UInt32{1} and
    // not a plain 1.
    return AudioUnitSetProperty(unit, id, scope, element, &value, sizeof value);
}

template <class T>
T getProperty(AudioUnit unit, AudioUnitPropertyID id, AudioUnitScope scope,
              AudioUnitElement element) {
    // Zeroed first, so a failed read returns zeros.
    T value{};
    UInt32 size = sizeof value;
    EXPECT_EQ(AudioUnitGetProperty(unit, id, scope, element, &value, &size), 0);
    return value;
}

// Polls `done` until it holds, at most `patience`.
inline bool waitUntil(const std::function<bool()>& done,
                      std::chrono::milliseconds patience = std::chrono::seconds(20)) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    // The condition is tested before the deadline, so it runs at least once.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

}  // namespace toolbox_test
