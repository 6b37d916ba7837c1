// The stand-in engine's devices: snapshots of the machine's lists that follow hot-plug, the
// default device that can vanish, buffers that a device must fit, level ranges, and the count
// of collections that lived at the same time as another of their group.

#include <gtest/gtest.h>

#include <string>

#include "vidoz_sdk/vidoz_rtc_engine.hpp"
#include "vidoz_sdk/vidoz_standin_probe.hpp"

namespace {

using namespace vidoz;
using namespace vidoz::rtc;

// Gives each test an initialized engine and its two device managers; the tests read the device
// lists through the managers and change them through the probe's plug and unplug calls.
class VidozDeviceTest : public ::testing::Test {
  protected:
    // A failed ASSERT here makes gtest skip the test body, so the tests use engine, audio and
    // video without checking them.
    void SetUp() override {
        engine = createVidozRtcEngine();
        RtcEngineContext context;
        context.appId = "app-1";
        context.eventHandler = &handler;
        ASSERT_EQ(engine->initialize(context), 0);
        ASSERT_TRUE(audio.queryInterface(engine, VIDOZ_IID_AUDIO_DEVICE_MANAGER));
        ASSERT_TRUE(video.queryInterface(engine, VIDOZ_IID_VIDEO_DEVICE_MANAGER));
    }
    // The managers go before the engine; as members they would otherwise hold on until the fixture
    // is destroyed, after release(true).
    void TearDown() override {
        audio.reset();
        video.reset();
        IRtcEngine::release(true);
    }

    // "name/id" of the collection's device, or the code.
    static std::string device(IDeviceCollection& collection, int index) {
        // Both buffers start unset and are read only when the code is 0. A negative index asks for
        // the default device.
        char name[MAX_DEVICE_ID_LENGTH];
        char id[MAX_DEVICE_ID_LENGTH];
        const int code = index < 0 ? collection.getDefaultDevice(name, id)
                                   : collection.getDevice(index, name, id);
        return code == 0 ? std::string(name) + "/" + id : std::to_string(code);
    }

    IRtcEngineEventHandler handler;
    IRtcEngine* engine = nullptr;
    util::AutoPtr<IAudioDeviceManager> audio;
    util::AutoPtr<IVideoDeviceManager> video;
};

TEST_F(VidozDeviceTest, CollectionsAreSnapshotsOfTheListsThatHotPlugChanges) {
    IAudioDeviceCollection* before = audio->enumerateRecordingDevices();
    ASSERT_NE(before, nullptr);
    ASSERT_EQ(before->getCount(), 1);
    EXPECT_EQ(device(*before, -1), "Stand-in Microphone/standin-microphone");
    before->release();

    vidoz::standin::plug_device("recording", "USB Microphone", "usb-mic");
    // 512 characters and the terminator need one byte more than the buffers in device() hold, so
    // index 1 below answers an error instead of a cut name.
    vidoz::standin::plug_device("recording", std::string(512, 'n'), "long-name");
    ASSERT_TRUE(vidoz::standin::unplug_device("recording", "standin-microphone"));
    EXPECT_FALSE(vidoz::standin::unplug_device("recording", "standin-microphone"));
    IAudioDeviceCollection* after = audio->enumerateRecordingDevices();
    ASSERT_NE(after, nullptr);
    // One device at the start, two plugged and one unplugged leave two, so index 2 is the first
    // one out of range.
    ASSERT_EQ(after->getCount(), 2);
    EXPECT_EQ(device(*after, 0), "USB Microphone/usb-mic");
    EXPECT_EQ(device(*after, 1), std::to_string(-ERR_INVALID_ARGUMENT)) << "513 bytes with its end";
    EXPECT_EQ(device(*after, 2), std::to_string(-ERR_INVALID_ARGUMENT));
    // Losing the default device does not make another one the default, even with two still listed.
    EXPECT_EQ(device(*after, -1), std::to_string(-ERR_NOT_READY)) << "the default is gone";
    EXPECT_EQ(audio->setRecordingDevice("standin-microphone"), -ERR_INVALID_ARGUMENT);
    EXPECT_EQ(audio->setRecordingDevice("usb-mic"), 0);
    after->release();

    // The same id plugged in again is the default once more. With the two unplugs that follow, the
    // list ends as it began, with just this microphone.
    vidoz::standin::plug_device("recording", "Stand-in Microphone", "standin-microphone");
    ASSERT_TRUE(vidoz::standin::unplug_device("recording", "long-name"));
    IAudioDeviceCollection* back = audio->enumerateRecordingDevices();
    EXPECT_EQ(device(*back, -1), "Stand-in Microphone/standin-microphone");
    back->release();
    ASSERT_TRUE(vidoz::standin::unplug_device("recording", "usb-mic"));
}

TEST_F(VidozDeviceTest, CollectionsOfOneGroupLivingTogetherAreCounted) {
    // The counter may already hold overlaps, so the checks compare with its starting value.
    const int before = vidoz::standin::device_collection_overlaps();
    IDeviceCollection* cameras = video->enumerateVideoDevices();
    IAudioDeviceCollection* speakers = audio->enumeratePlaybackDevices();
    EXPECT_EQ(vidoz::standin::device_collection_overlaps(), before) << "different groups";
    // Recording and playback collections form one group, so this one overlaps with speakers; the
    // cameras are another group and add nothing.
    IAudioDeviceCollection* microphones = audio->enumerateRecordingDevices();
    EXPECT_EQ(vidoz::standin::device_collection_overlaps(), before + 1);
    microphones->release();
    speakers->release();
    cameras->release();
    IAudioDeviceCollection* alone = audio->enumeratePlaybackDevices();
    EXPECT_EQ(vidoz::standin::device_collection_overlaps(), before + 1);
    alone->release();
}

TEST_F(VidozDeviceTest, LevelsKeepTheirRanges) {
    // The starting values differ from the expected ones, so 90 and false can only come from the
    // getters.
    int volume = -1;
    bool mute = true;
    EXPECT_EQ(audio->setPlaybackDeviceVolume(256), -ERR_INVALID_ARGUMENT);
    EXPECT_EQ(audio->setPlaybackDeviceVolume(90), 0);
    EXPECT_EQ(audio->getPlaybackDeviceVolume(&volume), 0);
    EXPECT_EQ(volume, 90);
    EXPECT_EQ(audio->getRecordingDeviceMute(nullptr), -ERR_INVALID_ARGUMENT);
    EXPECT_EQ(audio->setRecordingDeviceMute(false), 0);
    EXPECT_EQ(audio->getRecordingDeviceMute(&mute), 0);
    EXPECT_FALSE(mute);
    IAudioDeviceCollection* speakers = audio->enumeratePlaybackDevices();
    EXPECT_EQ(speakers->setApplicationVolume(-1), -ERR_INVALID_ARGUMENT);
    EXPECT_EQ(speakers->setApplicationVolume(128), 0);
    speakers->release();
    EXPECT_EQ(engine->adjustUserPlaybackSignalVolume(7, 101), -ERR_INVALID_ARGUMENT);
    EXPECT_EQ(engine->adjustRecordingSignalVolume(400), 0);
    // The connection form needs a joined channel, and "side" was not joined here.
    EXPECT_EQ(static_cast<IRtcEngineEx*>(engine)->adjustRecordingSignalVolumeEx(100, {"side", 3}),
              -ERR_NOT_READY);
}

}  // namespace
