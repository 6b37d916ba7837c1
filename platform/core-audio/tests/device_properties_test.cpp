// The configured devices' objects and properties, their failures, defaults, volumes and
// listeners, read through the C calls.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "core_audio/listener_block.hpp"
#include "dispatch_lite/dispatch.hpp"
#include "standin_fixture.hpp"
#include "test_process.hpp"

namespace {

using namespace standin_test;

// Sets up four devices before each test and checks their properties through the C calls: values
// per scope, status codes, defaults, volumes, listener blocks and injected statuses. An address
// from at goes into read or write, which carry one typed value, or into the raw call where the
// test needs the status or the size. The order of the devices in the JSON matters, as the list of
// ids is expected to match kSpeakers, kHeadphones, kMicrophone and kLineIn in turn. The
// configuration test at the end works without this fixture and loads its own texts, so it has to
// restore the setting itself.
class DeviceProperties : public ::testing::Test {
  protected:
    void SetUp() override {
        // The flagged defaults, headphones and line-in, each come second in their direction, which
        // tells the flag apart from mere order. The microphone gives no rate and line-in no
        // channel count, so the tests read the fallback values there: 48000 and 2.
        configure(scratch_ / "devices.json", R"({"devices": [
          {"uid": "speakers", "name": "Speakers", "output": {"wav": ")" +
                                                 scratch_ / "speakers.wav" + R"("},
           "channels": 2, "sample_rate": 48000, "buffer_frames": 512, "safety_offset": 24, "latency": 96},
          {"uid": "headphones", "name": "Headphones", "output": {"wav": ")" +
                                                 scratch_ / "headphones.wav" + R"("},
           "channels": 2, "sample_rate": 44100, "default_output": true},
          {"uid": "microphone", "name": "Microphone", "input": {"tone_hz": 440}, "channels": 1,
           "safety_offset": 8, "latency": 32},
          {"uid": "line-in", "name": "Line In", "input": {"tone_hz": 1000}, "default_input": true}]})");
    }
    test_support::ScratchDirectory scratch_;
};

TEST_F(DeviceProperties, TheConfiguredDevicesListInOrderWithTheirPropertiesPerScope) {
    EXPECT_EQ(read_ids(kAudioObjectSystemObject, at(kAudioHardwarePropertyDevices)),
              (std::vector<AudioObjectID>{kSpeakers, kHeadphones, kMicrophone, kLineIn}));
    EXPECT_EQ(read_text(kSpeakers, kAudioObjectPropertyName), "Speakers");
    EXPECT_EQ(read_text(kLineIn, kAudioObjectPropertyName), "Line In");
    EXPECT_EQ(read_text(kMicrophone, kAudioDevicePropertyDeviceUID), "microphone");
    char name[32] = {};
    // The size goes in as the room in bytes and comes back as the bytes written, so it needs
    // setting before each call.
    UInt32 size = sizeof name;
    // This selector writes the name as C text into the caller's bytes, unlike
    // kAudioObjectPropertyName, which is read through read_text.
    auto name_address = at(kAudioDevicePropertyDeviceName);
    ASSERT_EQ(AudioObjectGetPropertyData(kHeadphones, &name_address, 0, nullptr, &size, name), 0);
    EXPECT_STREQ(name, "Headphones");

    const auto out = kAudioObjectPropertyScopeOutput;
    const auto in = kAudioObjectPropertyScopeInput;
    EXPECT_EQ(read<UInt32>(kSpeakers, at(kAudioDevicePropertySafetyOffset, out)), 24u);
    EXPECT_EQ(read<UInt32>(kSpeakers, at(kAudioDevicePropertyLatency, out)), 96u);
    EXPECT_EQ(read<UInt32>(kSpeakers, at(kAudioDevicePropertyBufferFrameSize)), 512u);
    EXPECT_EQ(read<Float64>(kHeadphones, at(kAudioDevicePropertyNominalSampleRate)), 44100.0);
    EXPECT_EQ(read<UInt32>(kMicrophone, at(kAudioDevicePropertySafetyOffset, in)), 8u);
    EXPECT_EQ(read<UInt32>(kMicrophone, at(kAudioDevicePropertyLatency, in)), 32u);

    const auto format =
        read<AudioStreamBasicDescription>(kMicrophone, at(kAudioDevicePropertyStreamFormat, in));
    EXPECT_EQ(format.mSampleRate, 48000.0);
    EXPECT_EQ(format.mFormatID, static_cast<UInt32>(kAudioFormatLinearPCM));
    EXPECT_EQ(format.mChannelsPerFrame, 1u);
    // One channel of 32-bit samples makes 4 bytes a frame; with two channels it would be 8.
    EXPECT_EQ(format.mBytesPerFrame, 4u);
    EXPECT_EQ(format.mBitsPerChannel, 32u);

    // A device's input stream has the device's id plus 1 and its output stream the id plus 2. The
    // number does not close up when a direction is absent: the speakers have no input, yet their
    // output stream is still at plus 2.
    EXPECT_EQ(read_ids(kSpeakers, at(kAudioDevicePropertyStreams, out)),
              std::vector<AudioObjectID>{kSpeakers + 2});
    EXPECT_TRUE(read_ids(kSpeakers, at(kAudioDevicePropertyStreams, in)).empty());
    EXPECT_EQ(read_ids(kMicrophone, at(kAudioDevicePropertyStreams, in)),
              std::vector<AudioObjectID>{kMicrophone + 1});
    // Direction 1 is an input stream and 0 an output stream.
    EXPECT_EQ(read<UInt32>(kMicrophone + 1, at(kAudioStreamPropertyDirection)), 1u);
    EXPECT_EQ(read<UInt32>(kSpeakers + 2, at(kAudioStreamPropertyDirection)), 0u);
    EXPECT_EQ(
        read<AudioStreamBasicDescription>(kSpeakers + 2, at(kAudioStreamPropertyPhysicalFormat))
            .mChannelsPerFrame,
        2u);

    // AudioBufferList has room for one buffer, which is enough because a direction has a single
    // stream, its channels interleaved in one buffer.
    const auto layout =
        read<AudioBufferList>(kLineIn, at(kAudioDevicePropertyStreamConfiguration, in));
    EXPECT_EQ(layout.mNumberBuffers, 1u);
    EXPECT_EQ(layout.mBuffers[0].mNumberChannels, 2u);
    // For a direction the device lacks, this property still answers, with zero buffers, whereas
    // latency in such a scope fails as unknown.
    EXPECT_EQ(read<AudioBufferList>(kLineIn, at(kAudioDevicePropertyStreamConfiguration, out))
                  .mNumberBuffers,
              0u);
}

TEST_F(DeviceProperties, UnknownObjectsSelectorsAndShortRoomFailWithTheHalsCodes) {
    struct Case {
        const char* what;
        AudioObjectID object;
        AudioObjectPropertyAddress address;
        UInt32 room;
        OSStatus status;
    };
    // Each case breaks one thing only. The unknown addresses get enough room, so the size cannot
    // be what fails; the short ones name real properties, with 4 bytes for an 8-byte rate and 39
    // for a 40-byte format.
    const Case cases[] = {
        {"unknown object", 999, at(kAudioDevicePropertyNominalSampleRate), 8,
         kAudioHardwareBadObjectError},
        {"unknown selector", kSpeakers, at(AUDIO_FOUR_CHAR_CODE('z', 'z', 'z', 'z')), 8,
         kAudioHardwareUnknownPropertyError},
        {"scope the device lacks", kSpeakers,
         at(kAudioDevicePropertyLatency, kAudioObjectPropertyScopeInput), 4,
         kAudioHardwareUnknownPropertyError},
        {"channel the device lacks", kMicrophone,
         at(kAudioDevicePropertyVolumeScalar, kAudioObjectPropertyScopeInput, 2), 4,
         kAudioHardwareUnknownPropertyError},
        {"short room", kSpeakers, at(kAudioDevicePropertyNominalSampleRate), 4,
         kAudioHardwareBadPropertySizeError},
        {"short format room", kSpeakers + 2, at(kAudioStreamPropertyPhysicalFormat), 39,
         kAudioHardwareBadPropertySizeError},
    };
    for (const Case& c : cases) {
        unsigned char data[64] = {};
        // The call may write to its size argument, so it gets a copy and the case keeps its own
        // value.
        UInt32 room = c.room;
        EXPECT_EQ(AudioObjectGetPropertyData(c.object, &c.address, 0, nullptr, &room, data),
                  c.status)
            << c.what;
        // Where the object, selector, scope or channel is unknown, the property must not be
        // reported as present. The short-room cases pass whatever the answer, since there the
        // property does exist.
        EXPECT_FALSE(AudioObjectHasProperty(c.object, &c.address) &&
                     c.status != kAudioHardwareBadPropertySizeError)
            << c.what;
    }
    // A list is cut to the room in whole entries.
    AudioObjectID two[2] = {};
    // 9 bytes hold two whole ids of 4 bytes and one byte over, so two of the four devices are
    // written and the size comes back as 8.
    UInt32 room = 2 * sizeof(AudioObjectID) + 1;
    auto devices = at(kAudioHardwarePropertyDevices);
    ASSERT_EQ(
        AudioObjectGetPropertyData(kAudioObjectSystemObject, &devices, 0, nullptr, &room, two), 0);
    EXPECT_EQ(room, 2 * sizeof(AudioObjectID));
    EXPECT_EQ(two[1], kHeadphones);

    // The safety offset can be read but not written, so the write fails even with a value of the
    // right size.
    EXPECT_EQ(
        write<UInt32>(kSpeakers,
                      at(kAudioDevicePropertySafetyOffset, kAudioObjectPropertyScopeOutput), 1),
        kAudioHardwareIllegalOperationError);
    // The microphone has no output, so it cannot become the default output although it is a real
    // device.
    EXPECT_EQ(write<UInt32>(kAudioObjectSystemObject, at(kAudioHardwarePropertyDefaultOutputDevice),
                            kMicrophone),
              kAudioHardwareIllegalOperationError);
    // 16 is a valid output device, so the two bytes of a UInt16 are the only thing wrong with this
    // write.
    EXPECT_EQ(
        write<UInt16>(kAudioObjectSystemObject, at(kAudioHardwarePropertyDefaultOutputDevice), 16),
        kAudioHardwareBadPropertySizeError);
    // A rate the device does not offer is refused, while the listener test below sets 96000 on the
    // same device.
    EXPECT_EQ(write<Float64>(kSpeakers, at(kAudioDevicePropertyNominalSampleRate), 12345.0),
              kAudioHardwareIllegalOperationError);
    EXPECT_EQ(write<Float64>(999, at(kAudioDevicePropertyNominalSampleRate), 48000.0),
              kAudioHardwareBadObjectError);
}

TEST_F(DeviceProperties, DefaultsReadAndSet) {
    EXPECT_EQ(read<AudioObjectID>(kAudioObjectSystemObject,
                                  at(kAudioHardwarePropertyDefaultOutputDevice)),
              kHeadphones);
    EXPECT_EQ(read<AudioObjectID>(kAudioObjectSystemObject,
                                  at(kAudioHardwarePropertyDefaultSystemOutputDevice)),
              kHeadphones);
    EXPECT_EQ(
        read<AudioObjectID>(kAudioObjectSystemObject, at(kAudioHardwarePropertyDefaultInputDevice)),
        kLineIn);
    for (auto selector : {kAudioHardwarePropertyDefaultOutputDevice,
                          kAudioHardwarePropertyDefaultSystemOutputDevice}) {
        // The call returns a status and puts its answer in this variable, so the variable starts
        // at the opposite of the expected answer; a call that left it untouched would fail the
        // check.
        Boolean settable = false;
        auto address = at(selector);
        ASSERT_EQ(AudioObjectIsPropertySettable(kAudioObjectSystemObject, &address, &settable), 0);
        EXPECT_TRUE(settable);
        ASSERT_EQ(write<AudioObjectID>(kAudioObjectSystemObject, address, kSpeakers), 0);
        EXPECT_EQ(read<AudioObjectID>(kAudioObjectSystemObject, address), kSpeakers);
    }
    ASSERT_EQ(write<AudioObjectID>(kAudioObjectSystemObject,
                                   at(kAudioHardwarePropertyDefaultInputDevice), kMicrophone),
              0);
    EXPECT_EQ(
        read<AudioObjectID>(kAudioObjectSystemObject, at(kAudioHardwarePropertyDefaultInputDevice)),
        kMicrophone);
}

TEST_F(DeviceProperties, VolumesCanBeSetAndSet) {
    const auto out = kAudioObjectPropertyScopeOutput;
    // The main volume comes first and is set to 0.3, yet channels 1 and 2 must still read 1.0 when
    // their turn comes. The three values are therefore kept apart, and writing the main one must
    // not change the others.
    for (auto address : {at(kAudioHardwareServiceDeviceProperty_VirtualMainVolume, out),
                         at(kAudioDevicePropertyVolumeScalar, out, 1),
                         at(kAudioDevicePropertyVolumeScalar, out, 2)}) {
        Boolean settable = false;
        ASSERT_EQ(AudioObjectIsPropertySettable(kSpeakers, &address, &settable), 0);
        EXPECT_TRUE(settable);
        EXPECT_EQ(read<Float32>(kSpeakers, address), 1.0f);
        ASSERT_EQ(write<Float32>(kSpeakers, address, 0.3f), 0);
        EXPECT_EQ(read<Float32>(kSpeakers, address), 0.3f);
    }
    Boolean settable = true;
    auto latency = at(kAudioDevicePropertyLatency, out);
    ASSERT_EQ(AudioObjectIsPropertySettable(kSpeakers, &latency, &settable), 0);
    EXPECT_FALSE(settable);
    // The address lies in the output scope, which the microphone does not have, so the property
    // must be absent.
    auto input_volume = at(kAudioHardwareServiceDeviceProperty_VirtualMainVolume, out);
    EXPECT_FALSE(AudioObjectHasProperty(kMicrophone, &input_volume));
}

// Counts a listener's calls and the queue label each ran on.
struct Calls {
    // Runs on the listener queue's thread, so the label is stored under the lock before the
    // waiting test is woken.
    void add(const std::string& label) {
        std::lock_guard hold(lock);
        labels.push_back(label);
        changed.notify_all();
    }
    // The size is tested before and after each wake, so a call that came before the wait still
    // counts. It returns true at count or more, and false if ten seconds pass first.
    bool wait_for(std::size_t count) {
        std::unique_lock hold(lock);
        return changed.wait_for(hold, std::chrono::seconds(10),
                                [&] { return labels.size() >= count; });
    }
    // Hands out a copy made under the lock, so the test can compare it while listeners may still
    // be adding.
    std::vector<std::string> seen() {
        std::lock_guard hold(lock);
        return labels;
    }
    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::string> labels;
};

TEST_F(DeviceProperties, ListenersRunOnTheirQueueAndARemovedOneNotAtAll) {
    // A serial queue runs one block at a time in order, which is what lets an empty dispatch_sync
    // below stand for everything queued before it.
    dispatch_queue_t queue = dispatch_queue_create("com.example.listener", DISPATCH_QUEUE_SERIAL);
    // The blocks hold references to these, so the listeners must be removed before the test's
    // locals go away.
    Calls kept, removed, formats;
    core_audio::ListenerBlock kept_block(
        [&](UInt32 count, const AudioObjectPropertyAddress* addresses) {
            EXPECT_EQ(count, 1u);
            EXPECT_EQ(addresses[0].mSelector,
                      static_cast<UInt32>(kAudioHardwarePropertyDefaultOutputDevice));
            // Asked from inside the block, this gives the label of the queue that runs it, so a
            // block run elsewhere would record another label.
            kept.add(dispatch_queue_get_label(DISPATCH_CURRENT_QUEUE_LABEL));
        });
    core_audio::ListenerBlock removed_block(
        [&](UInt32, const AudioObjectPropertyAddress*) { removed.add(""); });
    core_audio::ListenerBlock format_block([&](UInt32, const AudioObjectPropertyAddress*) {
        formats.add(dispatch_queue_get_label(DISPATCH_CURRENT_QUEUE_LABEL));
    });
    const auto default_output = at(kAudioHardwarePropertyDefaultOutputDevice);
    const auto physical_format = at(kAudioStreamPropertyPhysicalFormat);
    ASSERT_EQ(AudioObjectAddPropertyListenerBlock(kAudioObjectSystemObject, &default_output, queue,
                                                  kept_block.get()),
              0);
    ASSERT_EQ(AudioObjectAddPropertyListenerBlock(kAudioObjectSystemObject, &default_output, queue,
                                                  removed_block.get()),
              0);
    ASSERT_EQ(AudioObjectAddPropertyListenerBlock(kSpeakers + 2, &physical_format, queue,
                                                  format_block.get()),
              0);
    // The removal names the same object, address, queue and block as the addition. It comes before
    // the default changes, so even the first change must not reach this block.
    ASSERT_EQ(AudioObjectRemovePropertyListenerBlock(kAudioObjectSystemObject, &default_output,
                                                     queue, removed_block.get()),
              0);
    // The first removal took the registration away, so a second one has nothing to remove and
    // fails.
    EXPECT_EQ(AudioObjectRemovePropertyListenerBlock(kAudioObjectSystemObject, &default_output,
                                                     queue, removed_block.get()),
              kAudioHardwareIllegalOperationError);

    ASSERT_EQ(write<AudioObjectID>(kAudioObjectSystemObject, default_output, kSpeakers), 0);
    // The rate is set on the device, but the listener sits on its output stream: the new rate is
    // part of that stream's physical format, so the stream must report a change too.
    ASSERT_EQ(write<Float64>(kSpeakers, at(kAudioDevicePropertyNominalSampleRate), 96000.0), 0);
    ASSERT_TRUE(kept.wait_for(1));
    ASSERT_TRUE(formats.wait_for(1));
    // Whatever else was queued on the queue has run once an item queued after it runs.
    dispatch_sync(queue, [] {});
    // One change must give exactly one call. A repeated call would show here as a second entry,
    // which waiting for one call alone would not reveal.
    EXPECT_EQ(kept.seen(), std::vector<std::string>{"com.example.listener"});
    EXPECT_EQ(formats.seen(), std::vector<std::string>{"com.example.listener"});
    EXPECT_TRUE(removed.seen().empty());
    EXPECT_EQ(read<AudioStreamBasicDescription>(kSpeakers + 2, physical_format).mSampleRate,
              96000.0);
    ASSERT_EQ(AudioObjectRemovePropertyListenerBlock(kAudioObjectSystemObject, &default_output,
                                                     queue, kept_block.get()),
              0);
    ASSERT_EQ(AudioObjectRemovePropertyListenerBlock(kSpeakers + 2, &physical_format, queue,
                                                     format_block.get()),
              0);
    // Balances dispatch_queue_create, after the remaining listeners on the queue have been
    // removed.
    dispatch_release(queue);
}

TEST_F(DeviceProperties, AnInjectedStatusFailsTheNamedCallForItsSelectorAndTheCallLogShowsIt) {
    // The status is tied to both the call's name and the selector, so reading the safety offset by
    // the same call still works.
    core_audio::inject_status("AudioObjectGetPropertyData", kAudioDevicePropertyLatency, -10851);
    // Drops what was logged up to here, so that the log can be compared as a whole with the two
    // reads below.
    core_audio::clear_call_log();
    UInt32 value = 0;
    UInt32 size = sizeof value;
    auto latency = at(kAudioDevicePropertyLatency, kAudioObjectPropertyScopeOutput);
    EXPECT_EQ(AudioObjectGetPropertyData(kSpeakers, &latency, 0, nullptr, &size, &value), -10851);
    EXPECT_EQ(read<UInt32>(kSpeakers,
                           at(kAudioDevicePropertySafetyOffset, kAudioObjectPropertyScopeOutput)),
              24u);
    // A log line holds the call, object, selector, scope, element and status; the failed call is
    // logged with the injected status.
    EXPECT_EQ(core_audio::call_log(),
              (std::vector<std::string>{"AudioObjectGetPropertyData 16 ltnc outp 0: -10851",
                                        "AudioObjectGetPropertyData 16 saft outp 0: 0"}));
    // The injection stays until it is cleared, so without this the last read would fail as well.
    core_audio::clear_injected_statuses();
    size = sizeof value;
    EXPECT_EQ(AudioObjectGetPropertyData(kSpeakers, &latency, 0, nullptr, &size, &value), 0);
}

TEST(DeviceConfiguration, AConfigurationThatCannotServeLeavesNoDevicesAndSaysWhy) {
    test_support::ScratchDirectory scratch;
    // The text is left open on purpose of the cases below: each adds its own key and the closing
    // brackets.
    const std::string output = R"("uid": "a", "name": "A", "output": {"wav": "x"})";
    // A number that must be whole is refused when it is not, never cut to one.
    const std::pair<std::string, std::string> cases[] = {
        {"not json", "holds no JSON object"},
        {R"({"devices": [{"uid": "a"}]})", "a device has no \"name\" text"},
        {R"({"devices": [{)" + output + R"(, "channels": 0}]})",
         "\"channels\" is no whole number from 1 to 32"},
        {R"({"devices": [{)" + output + R"(, "channels": 2.7}]})",
         "\"channels\" is no whole number from 1 to 32"},
        {R"({"devices": [{)" + output + R"(, "sample_rate": 44100.5}]})",
         "\"sample_rate\" is no whole number from 1000 to 768000"},
        {R"({"devices": [{)" + output + R"(, "buffer_frames": 256.25}]})",
         "\"buffer_frames\" is no whole number from 16 to 8192"},
        {R"({"devices": [{)" + output + R"(, "latency": 1e-3}]})",
         "\"latency\" is no whole number from 0 to 65536"},
        {R"({"devices": [{"uid": "a", "name": "A"}]})", "\"a\" has neither input nor output"}};
    // Cut to whole numbers, 2.7 channels would become 2 and a latency of 1e-3 would become 0, both
    // within their ranges, so only a check for wholeness refuses them.
    for (const auto& [text, why] : cases) {
        test_support::write_text(scratch / "devices.json", text);
        set_setting("VIRAV_CORE_AUDIO_CONFIG", (scratch / "devices.json"));
        // A failed reload must also leave the list empty, with no devices kept from an earlier
        // configuration.
        EXPECT_FALSE(core_audio::reload()) << text;
        EXPECT_TRUE(read_ids(kAudioObjectSystemObject, at(kAudioHardwarePropertyDevices)).empty())
            << text;
        // The control program, another process, lists nothing and says why.
        const auto listed =
            test_support::run_capture({"/bin/sh", "-c", "exec \"$0\" list 2>&1", STANDIN_CTL});
        // The shell joined standard error to standard output, so the reason is found here
        // whichever of the two it was written to.
        EXPECT_NE(listed.out.find(why), std::string::npos) << text << ": " << listed.out;
        EXPECT_NE(listed.out.find("; no devices"), std::string::npos) << listed.out;
        EXPECT_EQ(listed.out.find("\"id\""), std::string::npos) << listed.out;
    }
    // Whole numbers written with a fraction part serve.
    test_support::write_text(scratch / "devices.json",
                             R"({"devices": [{)" + output + R"(, "channels": 1.0}]})");
    EXPECT_TRUE(core_audio::reload());
    EXPECT_EQ(read<AudioStreamBasicDescription>(
                  16, at(kAudioDevicePropertyStreamFormat, kAudioObjectPropertyScopeOutput))
                  .mChannelsPerFrame,
              1u);
    // The setting would outlast this test, so it is cleared, and the reload makes this process
    // drop the device configured above.
    clear_setting("VIRAV_CORE_AUDIO_CONFIG");
    core_audio::reload();
}

}  // namespace
