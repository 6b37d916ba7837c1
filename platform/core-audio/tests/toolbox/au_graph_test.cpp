// A graph of a Varispeed unit feeding a default output unit, as the play-through engine builds it.

#include <gtest/gtest.h>

#include <atomic>

#include "toolbox_fixture.hpp"

namespace {

using namespace standin_test;
using namespace toolbox_test;

// The test takes one graph through its life: nodes are added, the graph is opened so that they
// have units, a callback and formats are set, the nodes are connected, and the graph is
// initialized, started and stopped. In between, calls made too early or with unknown nodes have to
// return their particular errors. Once running, the output unit pulls from the Varispeed unit,
// which pulls from `silence`, and the frame counter in `Pull` tells the test that the whole chain
// is moving.
const AudioComponentDescription kVarispeed{kAudioUnitType_FormatConverter,
                                           kAudioUnitSubType_Varispeed,
                                           kAudioUnitManufacturer_Apple, 0, 0};
const AudioComponentDescription kOutput{kAudioUnitType_Output, kAudioUnitSubType_DefaultOutput,
                                        kAudioUnitManufacturer_Apple, 0, 0};

// The render callback adds to this while the test thread polls it, hence the atomic.
struct Pull {
    std::atomic<std::uint64_t> frames{0};
};

OSStatus silence(void* refCon, AudioUnitRenderActionFlags*, const AudioTimeStamp*, UInt32,
                 UInt32 frames, AudioBufferList* data) {
    // Writes `frames` floats into each buffer, which fits a format that keeps each channel in a
    // buffer of its own.
    for (UInt32 b = 0; b < data->mNumberBuffers; ++b)
        std::fill_n(static_cast<float*>(data->mBuffers[b].mData), frames, 0.0f);
    static_cast<Pull*>(refCon)->frames += frames;
    return 0;
}

TEST(AUGraphTest, NodesConnectInitializeStartAndStop) {
    test_support::ScratchDirectory scratch;
    // 441 frames at 44100 Hz make a buffer of 10 ms.
    configure(scratch / "devices.json", R"({"devices": [{"uid": "spk", "name": "Speaker",
        "output": {"wav": ")" + scratch / "out.wav" +
                                            R"("}, "channels": 2, "sample_rate": 44100,
        "buffer_frames": 441, "default_output": true}]})");
    AUGraph graph = nullptr;
    ASSERT_EQ(NewAUGraph(&graph), 0);
    AUNode varispeedNode = 0, outputNode = 0;
    ASSERT_EQ(AUGraphAddNode(graph, &kVarispeed, &varispeedNode), 0);
    AudioUnit varispeed = nullptr;
    // The node exists, but it has no unit to hand out until the graph is opened.
    EXPECT_EQ(AUGraphNodeInfo(graph, varispeedNode, nullptr, &varispeed),
              kAUGraphErr_CannotDoInCurrentContext);
    ASSERT_EQ(AUGraphOpen(graph), 0);
    // Added to a graph that is already open, this node has its unit at once, with no second
    // AUGraphOpen.
    ASSERT_EQ(AUGraphAddNode(graph, &kOutput, &outputNode), 0);
    EXPECT_NE(varispeedNode, outputNode);
    const AudioComponentDescription missing{kAudioUnitType_Output,
                                            AUDIO_FOUR_CHAR_CODE('n', 'o', 'n', 'e'), 0, 0, 0};
    AUNode none = 0;
    EXPECT_EQ(AUGraphAddNode(graph, &missing, &none), kAUGraphErr_NodeNotFound);
    AudioUnit output = nullptr;
    ASSERT_EQ(AUGraphNodeInfo(graph, varispeedNode, nullptr, &varispeed), 0);
    ASSERT_EQ(AUGraphNodeInfo(graph, outputNode, nullptr, &output), 0);
    EXPECT_EQ(AUGraphNodeInfo(graph, 77, nullptr, &output), kAUGraphErr_NodeNotFound);

    Pull pull;
    ASSERT_EQ(setProperty(varispeed, kAudioUnitProperty_SetRenderCallback, kAudioUnitScope_Input, 0,
                          AURenderCallbackStruct{silence, &pull}),
              0);
    // The output unit's input format goes on both sides of the Varispeed unit, so the two ends of
    // the connection agree and no rate conversion comes from the formats.
    auto format = getProperty<AudioStreamBasicDescription>(output, kAudioUnitProperty_StreamFormat,
                                                           kAudioUnitScope_Input, 0);
    ASSERT_EQ(
        setProperty(varispeed, kAudioUnitProperty_StreamFormat, kAudioUnitScope_Input, 0, format),
        0);
    ASSERT_EQ(
        setProperty(varispeed, kAudioUnitProperty_StreamFormat, kAudioUnitScope_Output, 0, format),
        0);
    // Starting is refused until AUGraphInitialize has run.
    EXPECT_EQ(AUGraphStart(graph), kAUGraphErr_CannotDoInCurrentContext);
    ASSERT_EQ(AUGraphConnectNodeInput(graph, varispeedNode, 0, outputNode, 0), 0);
    // Input 0 of the output node is already taken, so even the identical connection is refused.
    EXPECT_EQ(AUGraphConnectNodeInput(graph, varispeedNode, 0, outputNode, 0),
              kAUGraphErr_InvalidConnection);
    ASSERT_EQ(AUGraphInitialize(graph), 0);
    // Starts as true so that the false below must have been written by the call.
    Boolean running = true;
    ASSERT_EQ(AUGraphIsRunning(graph, &running), 0);
    EXPECT_FALSE(running);
    ASSERT_EQ(AUGraphStart(graph), 0);
    ASSERT_EQ(AUGraphIsRunning(graph, &running), 0);
    EXPECT_TRUE(running);
    // 4410 frames are ten device buffers, or 0.1 s of sound.
    ASSERT_TRUE(waitUntil([&] { return pull.frames >= 4410; }));
    ASSERT_EQ(AUGraphStop(graph), 0);
    ASSERT_EQ(AUGraphIsRunning(graph, &running), 0);
    EXPECT_FALSE(running);
    // A handle that NewAUGraph did not make gets an error status.
    EXPECT_EQ(AUGraphIsRunning(reinterpret_cast<AUGraph>(std::uintptr_t{12345}), &running),
              kAudio_ParamError);
}

}  // namespace
