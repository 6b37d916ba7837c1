#pragma once
// A configured stand-in for a test: a configuration file in a scratch directory, the settings
// pointing at it and the system read again.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "core_audio/audio_hardware.h"
#include "core_audio/standin.hpp"
#include "core_foundation_lite/cf_string.h"
#include "test_support.hpp"

namespace standin_test {

// The object identifiers of the default configuration's devices.
constexpr AudioObjectID kSpeakers = 16, kHeadphones = 32, kMicrophone = 48, kLineIn = 64;

// The stand-in's settings are read by reload(), on the test's thread, while no other thread of
// the test reads the environment.
inline void set_setting(const char* name, const std::string& value) {
    ::setenv(name, value.c_str(), 1);  // NOLINT(concurrency-mt-unsafe): see above
}
inline void clear_setting(const char* name) {
    ::unsetenv(name);  // NOLINT(concurrency-mt-unsafe): see above
}

inline void configure(const std::string& config_path, const std::string& config_text) {
    test_support::write_text(config_path, config_text);
    set_setting("VIRAV_CORE_AUDIO_CONFIG", config_path);
    ASSERT_TRUE(core_audio::reload());
}

// A 32-bit float WAV whose frame n holds n / 65536 in every channel (each sample tells its frame).
inline void write_ramp(const std::string& path, UInt32 rate, UInt32 channels, UInt32 frames) {
    std::ofstream file(path, std::ios::binary);
    auto put = [&](std::uint32_t value, int bytes) {
        for (int n = 0; n < bytes; ++n) file.put(static_cast<char>(value >> (8 * n)));
    };
    const UInt32 frame_bytes = 4 * channels;
    file.write("RIFF", 4);
    put(36 + frames * frame_bytes, 4);
    file.write("WAVEfmt ", 8);
    put(16, 4), put(3, 2), put(channels, 2), put(rate, 4), put(rate * frame_bytes, 4);
    put(frame_bytes, 2), put(32, 2);
    file.write("data", 4);
    put(frames * frame_bytes, 4);
    for (UInt32 n = 0; n < frames; ++n) {
        const float value = static_cast<float>(n) / 65536.0f;
        for (UInt32 channel = 0; channel < channels; ++channel)
            file.write(reinterpret_cast<const char*>(&value), 4);
    }
}

inline AudioObjectPropertyAddress at(
    AudioObjectPropertySelector selector,
    AudioObjectPropertyScope scope = kAudioObjectPropertyScopeGlobal,
    AudioObjectPropertyElement element = 0) {
    return {selector, scope, element};
}

template <class T>
T read(AudioObjectID object, AudioObjectPropertyAddress address) {
    T value{};
    UInt32 size = sizeof value;  // NOLINT(bugprone-sizeof-expression): T may be a reference
    EXPECT_EQ(AudioObjectGetPropertyData(object, &address, 0, nullptr, &size, &value), 0);
    EXPECT_EQ(size, sizeof value);  // NOLINT(bugprone-sizeof-expression): as above
    return value;
}

template <class T>
OSStatus write(AudioObjectID object, AudioObjectPropertyAddress address, T value) {
    return AudioObjectSetPropertyData(object, &address, 0, nullptr, sizeof value, &value);
}

inline std::vector<AudioObjectID> read_ids(AudioObjectID object,
                                           AudioObjectPropertyAddress address) {
    UInt32 size = 0;
    EXPECT_EQ(AudioObjectGetPropertyDataSize(object, &address, 0, nullptr, &size), 0);
    std::vector<AudioObjectID> ids(size / sizeof(AudioObjectID) + 1);
    EXPECT_EQ(AudioObjectGetPropertyData(object, &address, 0, nullptr, &size, ids.data()), 0);
    ids.resize(size / sizeof(AudioObjectID));
    return ids;
}

inline std::string read_text(AudioObjectID object, AudioObjectPropertySelector selector) {
    CFStringRef text = read<CFStringRef>(object, at(selector));
    char buffer[256] = {};
    if (text) CFStringGetCString(text, buffer, sizeof buffer, kCFStringEncodingUTF8);
    if (text) CFRelease(text);
    return buffer;
}

}  // namespace standin_test
