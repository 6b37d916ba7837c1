// The volume curves, the one value each kind of control shares, and which control is notified.

#include <cmath>

#include "hosted_driver.hpp"

using namespace veltrano_test;

namespace {

// A conversion property: the value goes in the room and comes back converted.
Float32 convert(HostedDriver& hosted, AudioObjectID control, UInt32 selector, Float32 value) {
    // The same four bytes are the question and the answer, so value is overwritten by the call.
    UInt32 written = 0;
    EXPECT_EQ(hosted.get(control, selector, sizeof value, &written, &value), 0);
    EXPECT_EQ(written, sizeof value);
    return value;
}

}  // namespace

// GoogleTest makes a new fixture for each test, so each has its own storage folder. hosted_ is
// built from scratch_ and has to stay declared after it.
class VeltranoControls : public ::testing::Test {
  protected:
    Scratch scratch_;
    HostedDriver hosted_{scratch_ / "storage"};
};

TEST_F(VeltranoControls, TheScalarIsLinearInDecibelsAndTheConversionsQuadratic) {
    test_support::in_fresh_process([&] {
        ASSERT_TRUE(hosted_);
        // 64 * 0.5 - 64 is -32 dB. The conversion further down squares the scalar first: 64 * 0.25
        // - 64 is -48 dB, and the root of 16 / 64 leads back to 0.5.
        EXPECT_EQ(hosted_.set<Float32>(kOutputVolume, code("lcsv"), 0.5f), 0);
        EXPECT_NEAR(hosted_.value<Float32>(kOutputVolume, code("lcdv")), -32.0f, 1e-4);
        EXPECT_NEAR(hosted_.value<Float32>(kOutputVolume, code("lcsv")), 0.5f, 1e-6);
        EXPECT_NEAR(convert(hosted_, kOutputVolume, code("lcsd"), 0.5f), -48.0f, 1e-5);
        EXPECT_NEAR(convert(hosted_, kOutputVolume, code("lcds"), -48.0f), 0.5f, 1e-6);
        // Values out of range are held at the ends first.
        EXPECT_EQ(convert(hosted_, kOutputVolume, code("lcsd"), 1.5f), 0.0f);
        // Without the clamp the square would turn -1 into 1 and answer 0 dB.
        EXPECT_EQ(convert(hosted_, kOutputVolume, code("lcsd"), -1.0f), -64.0f);
        EXPECT_EQ(convert(hosted_, kOutputVolume, code("lcds"), 10.0f), 1.0f);
        // Without the clamp this would take the root of a negative number.
        EXPECT_EQ(convert(hosted_, kOutputVolume, code("lcds"), -100.0f), 0.0f);

        // One set through either property, and the level that both properties must then show.
        struct Case {
            UInt32 selector;
            Float32 set;
            Float32 decibels;
            Float32 scalar;
        };
        // The set goes to one selector and is read back through both, so each case crosses the
        // stored gain. For -6 dB the scalar is (-6 + 64) / 64, about 0.906. Values beyond an end
        // come back as that end.
        for (const Case& c :
             {Case{code("lcsv"), 0.0f, -64.0f, 0.0f}, Case{code("lcdv"), 3.0f, 0.0f, 1.0f},
              Case{code("lcdv"), -70.0f, -64.0f, 0.0f}, Case{code("lcdv"), -64.0f, -64.0f, 0.0f},
              Case{code("lcsv"), 2.0f, 0.0f, 1.0f}, Case{code("lcdv"), -6.0f, -6.0f, 58.0f / 64.0f},
              Case{code("lcsv"), 1.0f, 0.0f, 1.0f}}) {
            EXPECT_EQ(hosted_.set<Float32>(kInputVolume, c.selector, c.set), 0);
            // Compared with a tolerance, since the value has been through a power and a logarithm
            // in 32-bit floats.
            EXPECT_NEAR(hosted_.value<Float32>(kInputVolume, code("lcdv")), c.decibels, 1e-4)
                << audio_server_host::four_char_text(c.selector) << " " << c.set;
            EXPECT_NEAR(hosted_.value<Float32>(kInputVolume, code("lcsv")), c.scalar, 1e-5)
                << audio_server_host::four_char_text(c.selector) << " " << c.set;
        }
        // A level that is no number would make every input sample none: refused, nothing changes.
        EXPECT_EQ(hosted_.set<Float32>(kInputVolume, code("lcsv"), std::nanf("")),
                  kAudioHardwareIllegalOperationError);
        // Still the 1.0 that the last case above set.
        EXPECT_EQ(hosted_.value<Float32>(kInputVolume, code("lcsv")), 1.0f);
    });
}

TEST_F(VeltranoControls, BothControlsOfAKindShareOneValueAndOnlyTheOneSetIsNotified) {
    test_support::in_fresh_process([&] {
        ASSERT_TRUE(hosted_);
        NoticeRecord notices(hosted_.host());
        EXPECT_EQ(hosted_.set<Float32>(kInputVolume, code("lcdv"), -20.0f), 0);
        // Set on the input control and read on the output control: both show one stored gain.
        EXPECT_NEAR(hosted_.value<Float32>(kOutputVolume, code("lcdv")), -20.0f, 1e-4);
        EXPECT_EQ(hosted_.set<UInt32>(kOutputMute, code("bcvl"), 1), 0);
        EXPECT_EQ(hosted_.value<UInt32>(kInputMute, code("bcvl")), 1u);
        // An unchanged value is not notified: the mute notice is the last one.
        EXPECT_EQ(hosted_.set<Float32>(kOutputVolume, code("lcdv"), -20.0f), 0);
        // Already 1 through the output control, so this set changes nothing and the next one does.
        EXPECT_EQ(hosted_.set<UInt32>(kInputMute, code("bcvl"), 1), 0);
        EXPECT_EQ(hosted_.set<UInt32>(kInputMute, code("bcvl"), 0), 0);
        ASSERT_TRUE(notices.wait_for(kInputMute, code("bcvl")));
        const auto entries = notices.entries();
        // Five sets, of which two change nothing, leave three notices.
        ASSERT_EQ(entries.size(), 3u);
        EXPECT_EQ(entries[0].object, kInputVolume);
        // One stored gain stands behind both properties, so a single notice names the two of them.
        EXPECT_EQ(entries[0].selectors, (std::vector<UInt32>{code("lcsv"), code("lcdv")}));
        EXPECT_EQ(entries[1].object, kOutputMute);
        EXPECT_EQ(entries[1].selectors, (std::vector<UInt32>{code("bcvl")}));
        EXPECT_EQ(entries[2].object, kInputMute);
    });
}

TEST_F(VeltranoControls, StreamActivityIsKeptPerStream) {
    test_support::in_fresh_process([&] {
        ASSERT_TRUE(hosted_);
        NoticeRecord notices(hosted_.host());
        EXPECT_EQ(hosted_.set<UInt32>(kOutputStream, code("sact"), 0), 0);
        EXPECT_EQ(hosted_.value<UInt32>(kOutputStream, code("sact")), 0u);
        // The input stream keeps its initial active state.
        EXPECT_EQ(hosted_.value<UInt32>(kInputStream, code("sact")), 1u);
        EXPECT_TRUE(notices.wait_for(kOutputStream, code("sact")));
    });
}
