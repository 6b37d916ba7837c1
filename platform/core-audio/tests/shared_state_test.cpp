// The system state shared through a state directory: the control program, another process,
// changes it and this process's listeners hear of it.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <nlohmann/json.hpp>

#include "core_audio/listener_block.hpp"
#include "dispatch_lite/dispatch.hpp"
#include "standin_fixture.hpp"
#include "test_process.hpp"

namespace {

using namespace standin_test;

// These tests check the shared state in both directions: a control program run as a child process
// changes the system and listeners here are called, and changes made here show up in that
// program's listing. Each test gets its own state directory and a three-device configuration.
// Listener blocks run on a serial dispatch queue and record each call in a `Heard` under its
// mutex, while the test thread waits on its condition variable. Before the exact number of calls
// is checked, the queue is drained.
struct Heard {
    void add(std::vector<AudioObjectPropertyAddress> addresses) {
        std::lock_guard hold(lock);
        // The label is read inside the listener's own call, so it names the queue the block runs
        // on; the test thread compares it later.
        calls.push_back(
            {dispatch_queue_get_label(DISPATCH_CURRENT_QUEUE_LABEL), std::move(addresses)});
        changed.notify_all();
    }
    // The predicate is tested before the first sleep, so a call that came before the wait counts
    // too. True means at least `count` calls, not exactly that many; false means ten seconds
    // passed without them.
    bool wait_for(std::size_t count) {
        std::unique_lock hold(lock);
        return changed.wait_for(hold, std::chrono::seconds(10),
                                [&] { return calls.size() >= count; });
    }
    std::size_t count() {
        std::lock_guard hold(lock);
        return calls.size();
    }
    std::mutex lock;
    std::condition_variable changed;
    // One entry for each listener call: the label of the queue it ran on and the addresses it was
    // given.
    std::vector<std::pair<std::string, std::vector<AudioObjectPropertyAddress>>> calls;
};

class SharedState : public ::testing::Test {
  protected:
    void SetUp() override {
        // This has to come before configure(), which ends in the reload that reads the settings.
        set_setting("VIRAV_CORE_AUDIO_STATE_DIR", (scratch_ / "state"));
        // The order matters: the fixture's identifiers 16, 32 and 48 stand for the first, second
        // and third device. No default is named, and the listing test expects the speakers and the
        // microphone to be chosen.
        configure(scratch_ / "devices.json", R"({"devices": [
          {"uid": "speakers", "name": "Speakers", "output": {"wav": ")" +
                                                 scratch_ / "speakers.wav" + R"("}},
          {"uid": "headphones", "name": "Headphones", "output": {"wav": ")" +
                                                 scratch_ / "headphones.wav" + R"("}},
          {"uid": "microphone", "name": "Microphone", "input": {"tone_hz": 440}}]})");
        queue_ = dispatch_queue_create("com.example.shared-state", DISPATCH_QUEUE_SERIAL);
    }
    void TearDown() override {
        clear_setting("VIRAV_CORE_AUDIO_STATE_DIR");
        // The configuration setting still names a file in scratch_, so this reload has to run
        // while the directory exists; scratch_ is destroyed only after TearDown.
        core_audio::reload();
        dispatch_release(queue_);
    }
    test_support::ProcessOutput ctl(std::vector<std::string> args) {
        args.insert(args.begin(), STANDIN_CTL);
        return test_support::run_capture(args);
    }
    test_support::ScratchDirectory scratch_;
    dispatch_queue_t queue_ = nullptr;
};

TEST_F(SharedState,
       TheControlProgramMovesTheDefaultOutputAndThisProcesssListenerRunsOnceOnItsQueue) {
    // Declared ahead of the blocks that capture them by reference, so they are destroyed after
    // those blocks.
    Heard kept, removed, formats;
    core_audio::ListenerBlock kept_block(
        [&](UInt32 count, const AudioObjectPropertyAddress* addresses) {
            // The pointer pair copies the addresses into a vector, so the record does not depend
            // on the caller's array once the block returns.
            kept.add({addresses, addresses + count});
        });
    core_audio::ListenerBlock removed_block(
        [&](UInt32 count, const AudioObjectPropertyAddress* addresses) {
            removed.add({addresses, addresses + count});
        });
    core_audio::ListenerBlock format_block(
        [&](UInt32 count, const AudioObjectPropertyAddress* addresses) {
            formats.add({addresses, addresses + count});
        });
    const auto default_output = at(kAudioHardwarePropertyDefaultOutputDevice);
    const auto physical_format = at(kAudioStreamPropertyPhysicalFormat);
    ASSERT_EQ(AudioObjectAddPropertyListenerBlock(kAudioObjectSystemObject, &default_output, queue_,
                                                  kept_block.get()),
              0);
    // Same object, address and queue as the registration above; only the block differs, so the
    // removal below has to tell the two apart by block.
    ASSERT_EQ(AudioObjectAddPropertyListenerBlock(kAudioObjectSystemObject, &default_output, queue_,
                                                  removed_block.get()),
              0);
    // Object 32 + 2 = 34 is the headphones' stream, which carries the physical format; the device
    // itself is object 32.
    ASSERT_EQ(AudioObjectAddPropertyListenerBlock(kHeadphones + 2, &physical_format, queue_,
                                                  format_block.get()),
              0);
    ASSERT_EQ(AudioObjectRemovePropertyListenerBlock(kAudioObjectSystemObject, &default_output,
                                                     queue_, removed_block.get()),
              0);

    ASSERT_EQ(ctl({"set-default-output", "headphones"}).status, 0);
    // The child's exit does not mean the listener has run, since the block is called on queue_;
    // hence a wait and not a direct check.
    ASSERT_TRUE(kept.wait_for(1));
    EXPECT_EQ(read<AudioObjectID>(kAudioObjectSystemObject, default_output), kHeadphones);
    // A new device rate also changes the physical format of the device's stream, and that is what
    // this listener watches.
    ASSERT_EQ(ctl({"set-rate", "headphones", "96000"}).status, 0);
    ASSERT_TRUE(formats.wait_for(1));
    EXPECT_EQ(read<AudioStreamBasicDescription>(kHeadphones + 2, physical_format).mSampleRate,
              96000.0);
    // On a serial queue an empty synchronous block returns only after the blocks queued before it,
    // so a repeated call already queued is counted below.
    dispatch_sync(queue_, [] {});
    EXPECT_EQ(kept.count(), 1u);
    EXPECT_EQ(kept.calls[0].first, "com.example.shared-state");
    ASSERT_EQ(kept.calls[0].second.size(), 1u);
    EXPECT_EQ(kept.calls[0].second[0].mSelector,
              static_cast<UInt32>(kAudioHardwarePropertyDefaultOutputDevice));
    EXPECT_EQ(removed.count(), 0u);
    EXPECT_EQ(formats.calls[0].first, "com.example.shared-state");
    EXPECT_EQ(formats.calls[0].second[0].mSelector,
              static_cast<UInt32>(kAudioStreamPropertyPhysicalFormat));

    ASSERT_EQ(ctl({"set-format", "speakers", "output", "44100"}).status, 0);
    // Each command must fail for its own reason: a device without an output, an unknown uid, and a
    // rate the speakers do not take.
    for (auto [args, status] :
         {std::pair{std::vector<std::string>{"set-default-output", "microphone"}, 1},
          std::pair{std::vector<std::string>{"set-rate", "nobody", "48000"}, 1},
          std::pair{std::vector<std::string>{"set-rate", "speakers", "12345"}, 1}})
        EXPECT_NE(ctl(args).status, 0) << args[0];
    // Success here also shows that removing the other block left this registration in place.
    EXPECT_EQ(AudioObjectRemovePropertyListenerBlock(kAudioObjectSystemObject, &default_output,
                                                     queue_, kept_block.get()),
              0);
    EXPECT_EQ(AudioObjectRemovePropertyListenerBlock(kHeadphones + 2, &physical_format, queue_,
                                                     format_block.get()),
              0);
}

TEST_F(SharedState, AnotherProcessSeesTheChangesOfThisOne) {
    ASSERT_EQ(
        write<AudioObjectID>(kAudioObjectSystemObject,
                             at(kAudioHardwarePropertyDefaultSystemOutputDevice), kHeadphones),
        0);
    ASSERT_EQ(write<Float64>(kSpeakers, at(kAudioDevicePropertyNominalSampleRate), 88200.0), 0);
    const auto listed = ctl({"list"});
    ASSERT_EQ(listed.status, 0);
    std::vector<nlohmann::json> lines;
    // The listing is one JSON object a line, in the order of the configuration.
    std::istringstream text(listed.out);
    for (std::string line; std::getline(text, line);) lines.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["uid"], "speakers");
    EXPECT_EQ(lines[0]["sample_rate"], 88200.0);
    // The default output stays with the speakers although the system output moved to the
    // headphones: the two defaults are separate.
    EXPECT_EQ(lines[0]["default_output"], true);
    EXPECT_EQ(lines[1]["default_system_output"], true);
    EXPECT_EQ(lines[2]["id"], kMicrophone);
    EXPECT_EQ(lines[2]["input"], true);
    EXPECT_EQ(lines[2]["output"], false);
    EXPECT_EQ(lines[2]["default_input"], true);
    // A process that starts later takes the state too.
    ASSERT_TRUE(core_audio::reload());
    // The configuration text gives neither this default nor a rate, so after a reload both values
    // have to come from the state directory.
    EXPECT_EQ(read<AudioObjectID>(kAudioObjectSystemObject,
                                  at(kAudioHardwarePropertyDefaultSystemOutputDevice)),
              kHeadphones);
    EXPECT_EQ(read<Float64>(kSpeakers, at(kAudioDevicePropertyNominalSampleRate)), 88200.0);
}

}  // namespace
