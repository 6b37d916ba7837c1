// Decoding the options object, and the tool refusing options it cannot decode.

#include "mac_screen_capture/options.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "capture_tool.hpp"
#include "distributed_notifications/notification_center.hpp"

namespace capture_tool_test {
namespace {

using mac_screen_capture::decodeOptions;
using mac_screen_capture::DecodingError;

// Besides the required keys this holds three deliberate details: an escaped space in the
// destination, the largest 32-bit number as the audio device, and an unknown key that decoding has
// to pass over.
const std::string kValid =
    R"({"hostProcessName": "Host", "destination": "file:///tmp/rec%20dir/", "logFilePath": "/tmp/l.log",
        "outputFilePrefix": "p", "framesPerSecond": 30, "showCursor": true,
        "highlightClicks": false, "screenId": 0, "audioDeviceId": 4294967295, "unknown": [1]})";

// The value is JSON text, so a string needs its own quotes. An empty value removes the key: ""
// tests a missing key, while "\"\"" tests an empty string.
std::string with(const std::string& key, const std::string& value) {
    auto json = nlohmann::ordered_json::parse(kValid);
    if (value.empty())
        json.erase(key);
    else
        json[key] = nlohmann::ordered_json::parse(value);
    return json.dump();
}

TEST(Options, TheRequiredKeysDecode) {
    const auto options = decodeOptions(kValid);
    EXPECT_EQ(options.hostProcessName, "Host");
    // The file URL has become a plain path, with %20 decoded to a space.
    EXPECT_EQ(options.destination, "/tmp/rec dir/");
    EXPECT_EQ(options.framesPerSecond, 30);
    EXPECT_TRUE(options.showCursor);
    EXPECT_EQ(options.audioDeviceId, 4294967295U);
    // An optional key that is absent decodes to an empty optional, not to an error.
    EXPECT_FALSE(options.cropRect);
    EXPECT_FALSE(options.videoCodec);
}

TEST(Options, TheOptionalKeysDecode) {
    // A rectangle is written as two pairs, the origin and then the size: here x 10, y 20.5, width
    // 640, height 360.
    auto options = decodeOptions(with("cropRect", "[[10, 20.5], [640, 360]]"));
    ASSERT_TRUE(options.cropRect);
    EXPECT_EQ(options.cropRect->y, 20.5);
    EXPECT_EQ(options.cropRect->height, 360);
    options = decodeOptions(with("videoCodec", "\"avc1\""));
    EXPECT_EQ(options.videoCodec, "avc1");
    // An explicit null counts the same as a missing key.
    EXPECT_FALSE(decodeOptions(with("videoCodec", "null")).videoCodec);
    EXPECT_FALSE(decodeOptions(with("cropRect", "null")).cropRect);
}

// Each case changes one key of the valid options, so the key named in the error shows that this
// change caused the refusal. The cases cover missing keys, wrong types, numbers that do not fit
// and values out of bounds.
TEST(Options, WhatFailsToDecode) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"outputFilePrefix", ""},
        {"hostProcessName", ""},
        {"outputFilePrefix", "7"},
        {"framesPerSecond", "\"30\""},
        {"framesPerSecond", "29.5"},
        {"showCursor", "1"},
        {"screenId", "-1"},
        {"audioDeviceId", "4294967296"},
        {"cropRect", "[[0, 0]]"},
        {"cropRect", "{\"x\": 0}"},
        {"cropRect", "[[0, 0], [1, \"2\"]]"},
        {"videoCodec", "1"},
        {"destination", "\"http://[bad\""},
        {"destination", "\"\""},
        {"framesPerSecond", "0"},
        {"framesPerSecond", "-5"},
        {"framesPerSecond", "121"},
        {"framesPerSecond", "100000"},
        {"cropRect", "[[0, 0], [0, 100]]"},
        {"cropRect", "[[0, 0], [100, 0]]"},
        {"cropRect", "[[-10, 0], [100, 100]]"},
        {"cropRect", "[[0, -0.5], [100, 100]]"},
        {"cropRect", "[[10, 10], [-5, 100]]"},
    };
    for (const auto& [key, value] : cases) {
        try {
            decodeOptions(with(key, value));
            // Reached when decoding did not throw. The failure is recorded and the remaining cases
            // still run.
            ADD_FAILURE() << key << " " << value << " decoded";
        } catch (const DecodingError& error) {
            EXPECT_NE(std::string(error.what()).find(key), std::string::npos) << error.what();
        }
    }
    // Text that is not JSON and JSON that is not an object raise the same error type, so a caller
    // needs one handler.
    EXPECT_THROW(decodeOptions("{"), DecodingError);
    EXPECT_THROW(decodeOptions("[]"), DecodingError);
}

// Both ends of the range, 1 and 120, are allowed. A whole number written as 60.0 decodes too,
// whereas the 29.5 of the cases above does not.
TEST(Options, TheFrameRateAndTheCropHaveTheirBounds) {
    EXPECT_EQ(decodeOptions(with("framesPerSecond", "1")).framesPerSecond, 1);
    EXPECT_EQ(decodeOptions(with("framesPerSecond", "120")).framesPerSecond, 120);
    EXPECT_EQ(decodeOptions(with("framesPerSecond", "60.0")).framesPerSecond, 60);
    const auto whole = decodeOptions(with("cropRect", "[[0, 0], [1280, 720]]")).cropRect;
    ASSERT_TRUE(whole);
    // Decoding knows no display, so the fit to the screen is a separate check that takes the
    // display's number and bounds.
    const av_capture::CGRect display{0, 0, 1280, 720};
    EXPECT_NO_THROW(mac_screen_capture::checkCropRect(*whole, 7, display));
    // A crop may touch the edges: 1279.5 + 0.5 is 1280 and 719 + 1 is 720.
    EXPECT_NO_THROW(mac_screen_capture::checkCropRect({1279.5, 719, 0.5, 1}, 7, display));
    // In turn: 1200 + 200 passes the right edge, 721 is one row too many, x = 1280 starts where
    // the display ends, and the last is finite but far too large.
    for (const av_capture::CGRect& outside : std::vector<av_capture::CGRect>{
             {1200, 0, 200, 100}, {0, 0, 1280, 721}, {1280, 0, 1, 1}, {0, 0, 1e308, 1e308}}) {
        try {
            mac_screen_capture::checkCropRect(outside, 7, display);
            ADD_FAILURE() << outside.x << " " << outside.width << " passed";
        } catch (const DecodingError& error) {
            EXPECT_NE(std::string(error.what()).find("outside display 7 (1280 x 720)"),
                      std::string::npos)
                << error.what();
        }
    }
}

// Needs neither an X server nor a session bus, since the options are refused before either
// matters.
TEST(Options, TheToolRefusesOptionsItCannotDecodeBeforeAnyLog) {
    // A writable array, because mkdtemp replaces the X characters in place.
    char pattern[] = "/tmp/capture-options-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string directory = pattern;
    const std::string log = directory + "/capture.log";
    for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
             {"outputFilePrefix", ""}, {"screenId", "\"main\""}}) {
        auto options = nlohmann::ordered_json::parse(with(key, value));
        // The options name a log that could be written, so its absence afterwards shows that
        // decoding comes before the log is opened.
        options["logFilePath"] = log;
        const Ended ended = runTool({"record", options.dump()}, directory);
        EXPECT_EQ(ended.exitCode(), 1) << key;
        EXPECT_NE(ended.err.find(key), std::string::npos) << ended.err;
        EXPECT_FALSE(std::filesystem::exists(log)) << key;
    }
    std::filesystem::remove_all(directory);
}

// A frame rate outside 1 to 120 and an empty, negative or outside crop: refused as the options
// are read, before anything is recorded or sent.
class OptionsOfARecording : public CaptureToolTest {};

TEST_F(OptionsOfARecording, ARateOrACropOutOfBoundsIsRefusedBeforeTheRecording) {
    // Listening starts ahead of the first run, so an onStart from any of the cases would be among
    // its lines.
    auto listener = listenAll("refused");
    const std::vector<std::pair<std::string, std::string>> cases{
        {"framesPerSecond", "0"},
        {"framesPerSecond", "-5"},
        {"framesPerSecond", "100000"},
        {"cropRect", "[[100, 100], [0, 200]]"},
        {"cropRect", "[[-20, 0], [640, 360]]"},
        {"cropRect", "[[1000, 400], [640, 360]]"},
    };
    const std::string log = (directory_ / "capture.log").string();
    for (const auto& [key, value] : cases) {
        auto options = nlohmann::ordered_json::parse(recordOptions(directory_.string(), "x"));
        options[key] = nlohmann::ordered_json::parse(value);
        // The time limit keeps a wrongly accepted case from running on; inTime then tells a
        // refusal from a recording that had to be killed.
        const Ended ended = runTool({"record", "-p", "refused", options.dump()},
                                    directory_.string(), std::chrono::seconds(15));
        EXPECT_TRUE(ended.inTime) << key << " " << value << " was recorded";
        EXPECT_EQ(ended.exitCode(), 1) << key << " " << value;
        // The error names the failing key as its coding path. The last case has to be checked
        // against the display, as 1000 + 640 is past its width of 1280, and is reported in the
        // same form.
        EXPECT_NE(ended.err.find("dataCorrupted(codingPath: \"" + key + "\""), std::string::npos)
            << ended.err;
        EXPECT_FALSE(std::filesystem::exists(log)) << key << " " << value;
        EXPECT_TRUE(chunkFiles().empty()) << key << " " << value;
    }
    // Every event posted before this probe has reached the listener: none was an onStart.
    ASSERT_TRUE(distributed_notifications::NotificationCenter::defaultCenter().postNotification(
        "ravuzi.zivudare.Rorori.refused.onPause", {}));
    ASSERT_FALSE(listener->wait_line("onPause").empty());
    for (const auto& line : listener->lines()) EXPECT_FALSE(line.starts_with("onStart")) << line;
}

}  // namespace
}  // namespace capture_tool_test
