// The host's IO thread: clients mixed into the device's output, each given the input, cycles
// going on across a configuration change, and the calls it refuses.

#include <atomic>
#include <mutex>

#include "host_fixture.hpp"

using host_test::AudioServerHost;

namespace {

// The loopback device's object ID; object 2 is the box, which takes no clients.
constexpr AudioObjectID kDevice = 3;

// Plays a constant and keeps the newest input and its time.
class Constant : public audio_server_host::IoClient {
  public:
    explicit Constant(float level) : level_(level) {}
    void consume_input(const float* samples, UInt32 frames, const AudioTimeStamp& time) override {
        std::lock_guard hold(lock_);
        // Samples are interleaved stereo, so this is the left sample of the last frame: index 1022
        // for 512 frames.
        last_ = samples[2 * (frames - 1)];
        ++cycles_;
        if (last_time_ >= 0 && time.mSampleTime != last_time_ + frames) ++gaps_;
        last_time_ = time.mSampleTime;
        changed_.notify_all();
    }
    void produce_output(float* samples, UInt32 frames, const AudioTimeStamp&) override {
        for (UInt32 i = 0; i < frames * 2; ++i) samples[i] = level_;
    }
    // Waits until an input holds `value`.
    bool wait_input(float value) {
        std::unique_lock hold(lock_);
        // Exact comparison works because the levels used are sums of powers of two, which a float
        // holds without rounding.
        return changed_.wait_for(hold, std::chrono::seconds(20), [&] { return last_ == value; });
    }
    // Waits for `more` further cycles.
    bool wait_cycles(int more) {
        std::unique_lock hold(lock_);
        // Counted from now, so earlier cycles do not help: after 40 cycles, waiting for 20 more
        // means reaching 60.
        const int target = cycles_ + more;
        return changed_.wait_for(hold, std::chrono::seconds(20), [&] { return cycles_ >= target; });
    }

  private:
    const float level_;
    std::mutex lock_;
    std::condition_variable changed_;
    // No test plays -1, so a wait cannot succeed before the first input arrives.
    float last_ = -1;
    int cycles_ = 0;
    int gaps_ = 0;
    Float64 last_time_ = -1;
};

// Tries to start and stop IO from the IO thread itself.
class Meddler : public audio_server_host::IoClient {
  public:
    Meddler(audio_server_host::PlugInHost& host, UInt32 client) : host_(host), client_(client) {}
    void consume_input(const float*, UInt32, const AudioTimeStamp&) override {
        // Only the first cycle tries. done_ is set after both results, so a thread that sees it
        // true also sees start_ and stop_.
        if (!tried_.exchange(true)) {
            start_ = host_.start_io(kDevice, client_, *this);
            stop_ = host_.stop_io(kDevice, client_);
            done_ = true;
        }
    }
    void produce_output(float*, UInt32, const AudioTimeStamp&) override {}
    std::atomic<bool> done_{false};
    OSStatus start_ = 0, stop_ = 0;

  private:
    audio_server_host::PlugInHost& host_;
    const UInt32 client_;
    std::atomic<bool> tried_{false};
};

}  // namespace

TEST_F(AudioServerHost, ClientsOutputIsMixedAndEveryClientGetsTheInput) {
    auto host = open();
    ASSERT_TRUE(host) << host.error().message;
    auto& plugin = **host;
    // Declared after the host and so destroyed before it: both must be off the IO thread by the
    // end of the test.
    Constant a(0.25f), b(0.125f);
    const auto first = plugin.add_client(kDevice, ::getpid(), "com.example.a");
    const auto second = plugin.add_client(kDevice, ::getpid(), "com.example.b");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(*second, *first + 1);
    ASSERT_EQ(plugin.start_io(kDevice, *first, a), 0);
    // The client is marked started, so the host refuses without asking the driver again.
    EXPECT_EQ(plugin.start_io(kDevice, *first, a), kAudioHardwareIllegalOperationError);
    ASSERT_EQ(plugin.start_io(kDevice, *second, b), 0);
    // The loopback returns the mix as input: 0.25 + 0.125 = 0.375, for both clients.
    EXPECT_TRUE(a.wait_input(0.375f));
    EXPECT_TRUE(b.wait_input(0.375f));
    ASSERT_EQ(plugin.stop_io(kDevice, *second), 0);
    // With the second client gone the mix falls back to the first one's level.
    EXPECT_TRUE(a.wait_input(0.25f));
    EXPECT_EQ(plugin.stop_io(kDevice, *second), kAudioHardwareIllegalOperationError);
    // The first client is still running; remove_client stops its IO before removing it.
    EXPECT_EQ(plugin.remove_client(kDevice, *first), 0);
    // The fallback 9 makes a failed read differ from the expected 0.
    EXPECT_EQ(plugin.property<UInt32>(kDevice, kAudioDevicePropertyDeviceIsRunning).value_or(9),
              0u);
    // No client has the id 99, so the lookup fails before the driver is called.
    EXPECT_EQ(plugin.start_io(kDevice, 99, a), kAudioHardwareIllegalOperationError);
    // Here the refusal comes from the driver, and add_client passes its status on.
    EXPECT_EQ(plugin.add_client(2, ::getpid(), "com.example.box").error(),
              kAudioHardwareBadObjectError);
    // Device 3, client 2, status 0: the second client's stop.
    EXPECT_TRUE(plugin.calls().wait_for_line("StopIO 3 2: 0", std::chrono::seconds(1)));
}

TEST_F(AudioServerHost, CyclesGoOnAcrossAConfigurationChange) {
    auto host = open();
    ASSERT_TRUE(host);
    auto& plugin = **host;
    Constant client(0.5f);
    const auto id = plugin.add_client(kDevice, ::getpid(), "com.example.rate");
    ASSERT_TRUE(id);
    ASSERT_EQ(plugin.start_io(kDevice, *id, client), 0);
    ASSERT_TRUE(client.wait_input(0.5f));
    const Float64 rate = 96000.0;
    ASSERT_EQ(plugin.set_property(kDevice, kAudioDevicePropertyNominalSampleRate, rate), 0);
    // The change is carried out separately from the set call, so the log tells when it is done;
    // the action number is the new rate.
    ASSERT_TRUE(plugin.calls().wait_for_line("PerformDeviceConfigurationChange 3 96000: 0",
                                             std::chrono::seconds(10)));
    // Counted after the change, so these cycles show that the paused IO thread was resumed.
    EXPECT_TRUE(client.wait_cycles(20));
    EXPECT_EQ(plugin.property<Float64>(kDevice, kAudioDevicePropertyNominalSampleRate).value_or(0),
              96000.0);
    EXPECT_EQ(plugin.stop_io(kDevice, *id), 0);
}

TEST_F(AudioServerHost, TheIoThreadCannotStartOrStopIo) {
    auto host = open();
    ASSERT_TRUE(host);
    auto& plugin = **host;
    const auto id = plugin.add_client(kDevice, ::getpid(), "com.example.meddler");
    ASSERT_TRUE(id);
    Meddler meddler(plugin, *id);
    ASSERT_EQ(plugin.start_io(kDevice, *id, meddler), 0);
    Constant waiter(0.0f);
    const auto other = plugin.add_client(kDevice, ::getpid(), "com.example.waiter");
    ASSERT_EQ(plugin.start_io(kDevice, *other, waiter), 0);
    // Both clients are on the same device's IO thread and the meddler joined first, so after three
    // cycles of the waiter it has had its turn, and done_ needs no wait of its own.
    ASSERT_TRUE(waiter.wait_cycles(3));
    ASSERT_TRUE(meddler.done_);
    // Both results start at 0, so this status can only come from the refused calls.
    EXPECT_EQ(meddler.start_, kAudioHardwareIllegalOperationError);
    EXPECT_EQ(meddler.stop_, kAudioHardwareIllegalOperationError);
    EXPECT_EQ(plugin.stop_io(kDevice, *id), 0);
    EXPECT_EQ(plugin.stop_io(kDevice, *other), 0);
}
