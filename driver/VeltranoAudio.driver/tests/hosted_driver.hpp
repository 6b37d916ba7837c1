#pragma once
// For the driver's tests: the built bundle hosted in the test's process through
// audio_server_host, with a storage folder of the test's own, the raw calls of the driver's
// table, and a record of the property notices the host hands its listeners. The driver's
// statics (its reference count, its device's clients, IO and rate) last as long as the process
// and a closed host leaves them as they were, so every test that hosts the driver runs in a
// fresh process of the test program (`test_support::in_fresh_process`).

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "audio_server_host/four_char_code.hpp"
#include "audio_server_host/plugin_host.hpp"
#include "core_foundation_lite/core_foundation.h"
#include "fresh_process.hpp"

namespace veltrano_test {

namespace fs = std::filesystem;
using audio_server_host::four_char_code;

inline const std::string kBuiltBundle = VELTRANO_BUNDLE;

enum : AudioObjectID {
    kPlugIn = 1,
    kBox = 2,
    kDevice = 3,
    kInputStream = 4,
    kInputVolume = 5,
    kInputMute = 6,
    kOutputStream = 7,
    kOutputVolume = 8,
    kOutputMute = 9,
};

constexpr UInt32 code(const char (&text)[5]) { return four_char_code(std::string_view(text, 4)); }

// The device's stream format at the rate, as its contract gives it.
inline AudioStreamBasicDescription format_at(Float64 rate) {
    AudioStreamBasicDescription format{};
    format.mSampleRate = rate;
    format.mFormatID = code("lpcm");
    format.mFormatFlags = 9;
    format.mBytesPerPacket = 8;
    format.mFramesPerPacket = 1;
    format.mBytesPerFrame = 8;
    format.mChannelsPerFrame = 2;
    format.mBitsPerChannel = 32;
    return format;
}

constexpr AudioObjectPropertyScope kGlobal = kAudioObjectPropertyScopeGlobal;
constexpr AudioObjectPropertyScope kInput = kAudioObjectPropertyScopeInput;
constexpr AudioObjectPropertyScope kOutput = kAudioObjectPropertyScopeOutput;

// A folder of the test's own under the temporary folder, removed at the end.
class Scratch {
  public:
    Scratch() {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = fs::temp_directory_path() / ("veltrano-" + std::to_string(::getpid()) + "-" +
                                             test->test_suite_name() + "-" + test->name());
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~Scratch() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

  private:
    fs::path path_;
};

// A copy of the built bundle in the folder, for tests that change its files.
inline std::string copy_bundle(const fs::path& folder) {
    const fs::path copy = folder / "VeltranoAudio.driver";
    fs::copy(kBuiltBundle, copy, fs::copy_options::recursive);
    return copy.string();
}

// The host's property notices as they reach a listener, with the time each came.
class NoticeRecord {
  public:
    struct Entry {
        AudioObjectID object;
        std::vector<AudioObjectPropertySelector> selectors;
        std::chrono::steady_clock::time_point at;
    };

    explicit NoticeRecord(audio_server_host::PlugInHost& host) : host_(host) {
        listener_ =
            host.add_property_listener([this](const audio_server_host::PropertyNotice& notice) {
                Entry entry{notice.object, {}, std::chrono::steady_clock::now()};
                for (const auto& address : notice.addresses)
                    entry.selectors.push_back(address.mSelector);
                std::lock_guard hold(lock_);
                entries_.push_back(std::move(entry));
                changed_.notify_all();
            });
    }

    // The first notice of the object that names the selector, waiting at most `patience`.
    std::optional<Entry> wait_for(AudioObjectID object, AudioObjectPropertySelector selector,
                                  std::chrono::milliseconds patience = std::chrono::seconds(10)) {
        std::unique_lock hold(lock_);
        std::optional<Entry> found;
        changed_.wait_for(hold, patience, [&] {
            for (const auto& entry : entries_)
                if (entry.object == object &&
                    std::find(entry.selectors.begin(), entry.selectors.end(), selector) !=
                        entry.selectors.end()) {
                    found = entry;
                    return true;
                }
            return false;
        });
        return found;
    }

    std::vector<Entry> entries() {
        std::lock_guard hold(lock_);
        return entries_;
    }

    ~NoticeRecord() { host_.remove_listener(listener_); }
    NoticeRecord(const NoticeRecord&) = delete;
    NoticeRecord& operator=(const NoticeRecord&) = delete;

  private:
    audio_server_host::PlugInHost& host_;
    audio_server_host::PlugInHost::ListenerId listener_ = 0;
    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<Entry> entries_;
};

// The driver hosted from a bundle folder, with raw calls of its table.
class HostedDriver {
  public:
    explicit HostedDriver(const std::string& storage, const std::string& bundle = kBuiltBundle,
                          audio_server_host::HostOptions options = {}) {
        options.storage_directory = storage;
        auto opened = audio_server_host::PlugInHost::open(bundle, options);
        if (!opened) {
            ADD_FAILURE() << "the bundle could not be hosted: " << opened.error().message;
            return;
        }
        host_ = std::move(*opened);
        driver = host_->driver();
    }

    explicit operator bool() const { return host_ != nullptr; }
    audio_server_host::PlugInHost& host() { return *host_; }
    AudioServerPlugInDriverInterface& table() { return **driver; }

    OSStatus size(AudioObjectID object, AudioObjectPropertySelector selector, UInt32* out,
                  AudioObjectPropertyScope scope = kGlobal, UInt32 qualifier_size = 0,
                  const void* qualifier = nullptr) {
        const AudioObjectPropertyAddress address{selector, scope, kAudioObjectPropertyElementMain};
        return table().GetPropertyDataSize(driver, object, 0, &address, qualifier_size, qualifier,
                                           out);
    }
    OSStatus get(AudioObjectID object, AudioObjectPropertySelector selector, UInt32 room,
                 UInt32* written, void* out, AudioObjectPropertyScope scope = kGlobal,
                 UInt32 qualifier_size = 0, const void* qualifier = nullptr) {
        const AudioObjectPropertyAddress address{selector, scope, kAudioObjectPropertyElementMain};
        return table().GetPropertyData(driver, object, 0, &address, qualifier_size, qualifier, room,
                                       written, out);
    }
    template <class T>
    OSStatus set(AudioObjectID object, AudioObjectPropertySelector selector, const T& value,
                 // NOLINTNEXTLINE(bugprone-sizeof-expression): T may be a CF reference
                 UInt32 size = sizeof(T)) {
        const AudioObjectPropertyAddress address{selector, kGlobal,
                                                 kAudioObjectPropertyElementMain};
        return table().SetPropertyData(driver, object, 0, &address, 0, nullptr, size, &value);
    }
    // A fixed-size value, failing the test when the call fails.
    template <class T>
    T value(AudioObjectID object, AudioObjectPropertySelector selector,
            AudioObjectPropertyScope scope = kGlobal) {
        T read{};
        UInt32 written = 0;
        // NOLINTBEGIN(bugprone-sizeof-expression): T may be a CF reference
        EXPECT_EQ(get(object, selector, sizeof read, &written, &read, scope), 0)
            << audio_server_host::four_char_text(selector) << " of " << object;
        EXPECT_EQ(written, sizeof read);
        // NOLINTEND(bugprone-sizeof-expression)
        return read;
    }
    // An ID list given the room, with the size the call wrote.
    std::vector<AudioObjectID> ids(AudioObjectID object, AudioObjectPropertySelector selector,
                                   UInt32 room, AudioObjectPropertyScope scope = kGlobal) {
        std::vector<AudioObjectID> list(room / sizeof(AudioObjectID) + 1);
        UInt32 written = 0;
        EXPECT_EQ(get(object, selector, room, &written, list.data(), scope), 0);
        list.resize(written / sizeof(AudioObjectID));
        return list;
    }

    AudioServerPlugInDriverRef driver = nullptr;

  private:
    std::unique_ptr<audio_server_host::PlugInHost> host_;
};

// The text of a string value, released.
inline std::string take_text(CFStringRef string) {
    const char* text = CFStringGetCStringPtr(string, kCFStringEncodingUTF8);
    std::string copy = text ? text : "<no string>";
    if (string) CFRelease(string);
    return copy;
}

}  // namespace veltrano_test
