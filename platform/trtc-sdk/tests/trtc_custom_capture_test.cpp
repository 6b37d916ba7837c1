// The stand-in cloud's custom capture: frames taken only on an enabled stream and in a plain
// memory buffer of their size, each recorded, and the big stream's looped back to the local
// render callback on the sending thread when asked; once a log directory is set, the newest is
// also a file there.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "trtc_sdk/trtc_cloud.hpp"
#include "trtc_sdk/trtc_standin_probe.hpp"

namespace {

// Drives a sub-cloud of the shared instance through custom video sends and checks the result by
// three routes: the probe's record of taken frames, a render callback and a file on disk. The
// helpers here build BGRA frames over a test's own byte vector and note what the callback
// receives. The probe's record and loopback switch are reached through free functions that take no
// cloud, so tests clear or reset them around their sends. Checks follow the sends without any
// waiting, so they rely on a frame being handled before the send returns.
struct RenderCount : trtc::ITRTCVideoRenderCallback {
    void onRenderVideoFrame(const char* userId, trtc::TRTCVideoStreamType,
                            trtc::TRTCVideoFrame* frame) override {
        users.push_back(userId);
        widths.push_back(frame->width);
        threads.push_back(std::this_thread::get_id());
    }
    std::vector<std::string> users;
    std::vector<std::uint32_t> widths;
    std::vector<std::thread::id> threads;
};

// The frame borrows the vector's memory, so the vector must outlive it and keep its size. The
// length comes from the vector and not from width x height x 4, which lets a caller build a frame
// whose size and bytes disagree.
trtc::TRTCVideoFrame frame_of(std::vector<char>& pixels, std::uint32_t width,
                              std::uint32_t height) {
    trtc::TRTCVideoFrame frame;
    frame.videoFormat = trtc::TRTCVideoPixelFormat_BGRA32;
    frame.bufferType = trtc::TRTCVideoBufferType_Buffer;
    frame.data = pixels.data();
    frame.length = static_cast<std::uint32_t>(pixels.size());
    frame.width = width;
    frame.height = height;
    return frame;
}

}  // namespace

TEST(TrtcCustomCapture, OnlyEnabledStreamsTakeWholeFramesAndEachIsRecorded) {
    trtc::ITRTCCloud* cloud = trtc::getTRTCShareInstance()->createSubCloud();
    // Frames recorded by another test in the same process would otherwise upset the absolute
    // counts below.
    trtc::standin::clear_custom_frames();
    std::vector<char> pixels{1, 2, 3, 4, 5, 6, 7, 8};
    trtc::TRTCVideoFrame frame = frame_of(pixels, 2, 1);
    cloud->sendCustomVideoData(trtc::TRTCVideoStreamTypeBig, &frame);
    EXPECT_EQ(trtc::standin::custom_frame_count(), 0u);

    cloud->enableCustomVideoCapture(trtc::TRTCVideoStreamTypeSub, true);
    struct Case {
        const char* what;
        trtc::TRTCVideoFrame frame;
        bool taken;
    };
    // The bytes stay at 8 while a 3x1 BGRA frame needs 3 x 1 x 4 = 12.
    trtc::TRTCVideoFrame short_frame = frame;
    short_frame.width = 3;
    trtc::TRTCVideoFrame nv12 = frame;
    nv12.videoFormat = trtc::TRTCVideoPixelFormat_Unknown;
    trtc::TRTCVideoFrame texture = frame;
    texture.bufferType = trtc::TRTCVideoBufferType_Unknown;
    for (const Case& c :
         {Case{"a whole BGRA frame", frame, true},
          Case{"fewer bytes than its size", short_frame, false},
          Case{"an unknown format", nv12, false}, Case{"not a memory buffer", texture, false}}) {
        // Counting from here keeps a case independent of those before it.
        const std::size_t before = trtc::standin::custom_frame_count();
        // The case is const, so the call gets a copy; the copy still points at the same pixels.
        trtc::TRTCVideoFrame sent = c.frame;
        cloud->sendCustomVideoData(trtc::TRTCVideoStreamTypeSub, &sent);
        EXPECT_EQ(trtc::standin::custom_frame_count() - before, c.taken ? 1u : 0u) << c.what;
    }
    // A null frame must add nothing, which the size of 1 below confirms.
    cloud->sendCustomVideoData(trtc::TRTCVideoStreamTypeSub, nullptr);
    const auto recorded = trtc::standin::custom_frames();
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0].stream, trtc::TRTCVideoStreamTypeSub);
    EXPECT_EQ(recorded[0].pixels, pixels);
    // Two reads in turn: the arguments of one call may be evaluated in either order.
    const auto first_pts = cloud->generateCustomPTS();
    const auto second_pts = cloud->generateCustomPTS();
    // Equal stamps are allowed, as both reads can fall within one clock step.
    EXPECT_LE(first_pts, second_pts);

    cloud->enableCustomVideoCapture(trtc::TRTCVideoStreamTypeSub, false);
    // This very frame was taken while the stream was enabled, so a refusal now comes from the
    // disabling.
    cloud->sendCustomVideoData(trtc::TRTCVideoStreamTypeSub, &frame);
    EXPECT_EQ(trtc::standin::custom_frame_count(), 1u);
    trtc::getTRTCShareInstance()->destroySubCloud(cloud);
}

TEST(TrtcCustomCapture, TheBigStreamLoopsBackToTheLocalRenderCallbackWhenAsked) {
    trtc::ITRTCCloud* cloud = trtc::getTRTCShareInstance()->createSubCloud();
    RenderCount render;
    ASSERT_EQ(cloud->setLocalVideoRenderCallback(trtc::TRTCVideoPixelFormat_BGRA32,
                                                 trtc::TRTCVideoBufferType_Buffer, &render),
              0);
    cloud->enableCustomVideoCapture(trtc::TRTCVideoStreamTypeBig, true);
    cloud->enableCustomVideoCapture(trtc::TRTCVideoStreamTypeSub, true);
    std::vector<char> pixels(4 * 3 * 1, 9);
    trtc::TRTCVideoFrame frame = frame_of(pixels, 3, 1);
    // The stream is enabled but loopback is still off, so the callback must stay silent.
    cloud->sendCustomVideoData(trtc::TRTCVideoStreamTypeBig, &frame);
    EXPECT_TRUE(render.users.empty());
    trtc::standin::set_custom_loopback(true);
    cloud->sendCustomVideoData(trtc::TRTCVideoStreamTypeBig, &frame);
    cloud->sendCustomVideoData(trtc::TRTCVideoStreamTypeSub, &frame);
    trtc::standin::set_custom_loopback(false);
    // One-element vectors check the number of calls too: of three sends, just the big one made
    // during loopback arrives.
    EXPECT_EQ(render.users, (std::vector<std::string>{""}));
    EXPECT_EQ(render.widths, (std::vector<std::uint32_t>{3}));
    EXPECT_EQ(render.threads, (std::vector<std::thread::id>{std::this_thread::get_id()}));
    trtc::getTRTCShareInstance()->destroySubCloud(cloud);
}

TEST(TrtcCustomCapture, TheNewestFrameIsAFileInTheLogDirectory) {
    // mkdtemp writes the final name over the X characters, so the string must be mutable and the
    // path is taken from it afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "trtc-custom-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path directory = pattern;
    trtc::ITRTCCloud* cloud = trtc::getTRTCShareInstance()->createSubCloud();
    cloud->enableCustomVideoCapture(trtc::TRTCVideoStreamTypeSub, true);
    std::vector<char> first(4 * 2, 7);
    trtc::TRTCVideoFrame frame = frame_of(first, 2, 1);
    cloud->sendCustomVideoData(trtc::TRTCVideoStreamTypeSub, &frame);
    EXPECT_FALSE(std::filesystem::exists(directory / "trtc-custom-frame.bgra"));

    // Drops the frame sent before the directory was set, leaving the two sends below to make up
    // the header's count of 2.
    trtc::standin::clear_custom_frames();
    cloud->setLogDirPath(directory.c_str());
    cloud->sendCustomVideoData(trtc::TRTCVideoStreamTypeSub, &frame);
    // Sixteen bytes fill 2x2 pixels. They include a newline (10), a zero and values above 127, so
    // text handling or a stop at zero would show; the casts avoid a narrowing error where char is
    // signed.
    std::vector<char> second{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, char(0x80), char(0xFF), 0, 16};
    frame = frame_of(second, 2, 2);
    cloud->sendCustomVideoData(trtc::TRTCVideoStreamTypeSub, &frame);
    cloud->setLogDirPath("");

    std::ifstream file(directory / "trtc-custom-frame.bgra", std::ios::binary);
    // Stream buffer iterators keep whitespace bytes; a missing file yields an empty string, which
    // the assertion below catches.
    const std::string text{std::istreambuf_iterator<char>(file), {}};
    // The first newline ends the header; the pixels hold another one later.
    const std::size_t head_end = text.find('\n');
    ASSERT_NE(head_end, std::string::npos) << text;
    EXPECT_NE(text.substr(0, head_end).find(" stream 2 size 2x2 count 2"), std::string::npos)
        << text.substr(0, head_end);
    // An exact match also shows that the second frame replaced the first instead of being
    // appended.
    EXPECT_EQ(text.substr(head_end + 1), std::string(second.begin(), second.end()));
    EXPECT_FALSE(std::filesystem::exists(directory / "trtc-custom-frame.bgra.part"));
    trtc::getTRTCShareInstance()->destroySubCloud(cloud);
    std::filesystem::remove_all(directory);
}
