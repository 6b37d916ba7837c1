// The nominal rate changes through the host's configuration-change request.

#include "hosted_driver.hpp"

using namespace veltrano_test;

namespace {

// The configuration changes the host performed, as its listener heard them.
class Changes {
  public:
    // The listener is registered in the body, once every member is built, because the callback
    // uses the lock, the condition variable and the vector and may run as soon as it is added.
    explicit Changes(audio_server_host::PlugInHost& host) : host_(host) {
        listener_ = host.add_configuration_listener(
            [this](const audio_server_host::ConfigurationChange& change) {
                std::lock_guard hold(lock_);
                changes_.push_back(change);
                changed_.notify_all();
            });
    }
    // Waits up to ten seconds for the count-th change, counted from 1, and returns a copy of it,
    // or nullopt on timeout. A count of 0 would pass the wait at once and index before the first
    // element.
    std::optional<audio_server_host::ConfigurationChange> wait(std::size_t count) {
        std::unique_lock hold(lock_);
        // The predicate looks at the stored changes, so one that arrived before this call is found
        // without waiting for another notification.
        if (!changed_.wait_for(hold, std::chrono::seconds(10),
                               [&] { return changes_.size() >= count; }))
            return std::nullopt;
        return changes_[count - 1];
    }
    std::size_t count() {
        std::lock_guard hold(lock_);
        return changes_.size();
    }

    // The callback holds this object's address, so it is unregistered here, before the members it
    // uses are destroyed. Copying is deleted because a copy would remove the same listener a
    // second time.
    ~Changes() { host_.remove_listener(listener_); }
    Changes(const Changes&) = delete;
    Changes& operator=(const Changes&) = delete;

  private:
    audio_server_host::PlugInHost& host_;
    audio_server_host::PlugInHost::ListenerId listener_ = 0;
    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<audio_server_host::ConfigurationChange> changes_;
};

}  // namespace

class VeltranoSampleRate : public ::testing::Test {
  protected:
    // Declared before the driver whose storage path lies under it, so it is built first and
    // destroyed last.
    Scratch scratch_;
    HostedDriver hosted_{scratch_ / "storage"};
};

TEST_F(VeltranoSampleRate, ANewRateIsRequestedFromAQueueAndTakesEffectWhenPerformed) {
    test_support::in_fresh_process([&] {
        ASSERT_TRUE(hosted_);
        Changes changes(hosted_.host());
        EXPECT_EQ(hosted_.set<Float64>(kDevice, code("nsrt"), 96000.0), 0);
        // The set reports only that the request was accepted; the new rate is read back further
        // down, after the host has announced the change.
        const auto change = changes.wait(1);
        // An ASSERT, since the lines below dereference the optional; on failure it leaves just
        // this lambda.
        ASSERT_TRUE(change);
        EXPECT_EQ(change->device, kDevice);
        // The action number carries the requested rate in whole hertz, so 96000.0 arrives as
        // 96000.
        EXPECT_EQ(change->action, 96000u);
        EXPECT_EQ(change->status, 0);
        EXPECT_EQ(change->requesting_queue, "dispatch-lite.root.default");
        EXPECT_TRUE(hosted_.host().calls().wait_for_line(
            "RequestDeviceConfigurationChange 3 96000 from dispatch-lite.root.default",
            std::chrono::seconds(1)));
        EXPECT_TRUE(hosted_.host().calls().wait_for_line(
            "PerformDeviceConfigurationChange 3 96000: 0", std::chrono::seconds(1)));
        EXPECT_EQ(hosted_.value<Float64>(kDevice, code("nsrt")), 96000.0);
        // Both selectors on both streams, four reads in all, must follow the device's rate.
        for (AudioObjectID stream : {kInputStream, kOutputStream})
            for (UInt32 selector : {code("sfmt"), code("pft ")})
                EXPECT_EQ(hosted_.value<AudioStreamBasicDescription>(stream, selector).mSampleRate,
                          96000.0);
        // The available rates and formats still list 48000 alone.
        EXPECT_EQ(hosted_.value<AudioValueRange>(kDevice, code("nsr#")).mMaximum, 48000.0);
        EXPECT_EQ(hosted_.value<AudioStreamRangedDescription>(kInputStream, code("sfma"))
                      .mFormat.mSampleRate,
                  48000.0);
    });
}

TEST_F(VeltranoSampleRate, StreamFormatsRequestTheirRateAndAreCheckedFieldByField) {
    test_support::in_fresh_process([&] {
        ASSERT_TRUE(hosted_);
        Changes changes(hosted_.host());
        // A format set on one stream asks for a change of the whole device: the rate in it, 44100,
        // becomes the action and then the device's nominal rate.
        EXPECT_EQ(hosted_.set(kOutputStream, code("sfmt"), format_at(44100.0)), 0);
        auto change = changes.wait(1);
        ASSERT_TRUE(change);
        EXPECT_EQ(change->action, 44100u);
        EXPECT_EQ(hosted_.value<Float64>(kDevice, code("nsrt")), 44100.0);

        struct Case {
            const char* name;
            void (*alter)(AudioStreamBasicDescription&);
            OSStatus status;
        };
        // Each case alters one field of a format that otherwise matches the current 44100. A wrong
        // channel count, flag, format or bit depth gives the unsupported-format error, a wrong
        // rate gives the illegal-operation error, and the reserved field is ignored.
        for (const Case& c : {
                 Case{"one channel",
                      [](AudioStreamBasicDescription& f) { f.mChannelsPerFrame = 1; },
                      kAudioDeviceUnsupportedFormatError},
                 Case{"integer samples", [](AudioStreamBasicDescription& f) { f.mFormatFlags = 8; },
                      kAudioDeviceUnsupportedFormatError},
                 Case{"another format",
                      [](AudioStreamBasicDescription& f) { f.mFormatID = code("aac "); },
                      kAudioDeviceUnsupportedFormatError},
                 Case{"16 bits", [](AudioStreamBasicDescription& f) { f.mBitsPerChannel = 16; },
                      kAudioDeviceUnsupportedFormatError},
                 Case{"an odd rate",
                      [](AudioStreamBasicDescription& f) { f.mSampleRate = 22050.0; },
                      kAudioHardwareIllegalOperationError},
                 Case{"the reserved field", [](AudioStreamBasicDescription& f) { f.mReserved = 7; },
                      0},
             }) {
            AudioStreamBasicDescription format = format_at(44100.0);
            c.alter(format);
            EXPECT_EQ(hosted_.set(kInputStream, code("pft "), format), c.status) << c.name;
        }
        // The one change is the move to 44100 above: the refused formats ask for nothing, and the
        // accepted one already has the current rate.
        EXPECT_EQ(changes.count(), 1u);
    });
}

TEST_F(VeltranoSampleRate, BadRatesAndSizesAreRefusedAndTheSameRateRequestsNothing) {
    test_support::in_fresh_process([&] {
        ASSERT_TRUE(hosted_);
        EXPECT_EQ(hosted_.set<Float64>(kDevice, code("nsrt"), 22050.0),
                  kAudioHardwareIllegalOperationError);
        // 96000 is a valid rate, as the first test shows, so the refusal comes from the size
        // alone: four bytes where a Float64 takes eight.
        EXPECT_EQ(hosted_.set<Float32>(kDevice, code("nsrt"), 96000.0f),
                  kAudioHardwareBadPropertySizeError);
        // The refused sets left the device at 48000, so this set and the stream format after it
        // succeed with nothing to change.
        EXPECT_EQ(hosted_.set<Float64>(kDevice, code("nsrt"), 48000.0), 0);
        EXPECT_EQ(hosted_.set(kInputStream, code("sfmt"), format_at(48000.0)), 0);
        // A later request shows the earlier ones asked nothing.
        Changes changes(hosted_.host());
        EXPECT_EQ(hosted_.set<Float64>(kDevice, code("nsrt"), 768000.0), 0);
        ASSERT_TRUE(changes.wait(1));
        EXPECT_EQ(changes.count(), 1u);
        // The listener was added after the first four sets and can't have heard them, so the
        // host's call log is counted too. Five sets must leave one request line, the one for
        // 768000.
        std::size_t requests = 0;
        for (const auto& line : hosted_.host().calls().snapshot())
            requests += line.starts_with("RequestDeviceConfigurationChange");
        EXPECT_EQ(requests, 1u);
    });
}
