// Decoding the options object, and the tool refusing options it cannot decode.

#include "mac_screen_capture/options.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "capture_tool.hpp"

namespace capture_tool_test {
namespace {

using mac_screen_capture::decodeOptions;
using mac_screen_capture::DecodingError;

const std::string kValid =
    R"({"hostProcessName": "Host", "destination": "file:///tmp/rec%20dir/", "logFilePath": "/tmp/l.log",
        "outputFilePrefix": "p", "framesPerSecond": 30, "showCursor": true,
        "highlightClicks": false, "screenId": 0, "audioDeviceId": 4294967295, "unknown": [1]})";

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
    EXPECT_EQ(options.destination, "/tmp/rec dir/");
    EXPECT_EQ(options.framesPerSecond, 30);
    EXPECT_TRUE(options.showCursor);
    EXPECT_EQ(options.audioDeviceId, 4294967295U);
    EXPECT_FALSE(options.cropRect);
    EXPECT_FALSE(options.videoCodec);
}

TEST(Options, TheOptionalKeysDecode) {
    auto options = decodeOptions(with("cropRect", "[[10, 20.5], [640, 360]]"));
    ASSERT_TRUE(options.cropRect);
    EXPECT_EQ(options.cropRect->y, 20.5);
    EXPECT_EQ(options.cropRect->height, 360);
    options = decodeOptions(with("videoCodec", "\"avc1\""));
    EXPECT_EQ(options.videoCodec, "avc1");
    EXPECT_FALSE(decodeOptions(with("videoCodec", "null")).videoCodec);
    EXPECT_FALSE(decodeOptions(with("cropRect", "null")).cropRect);
}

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
    };
    for (const auto& [key, value] : cases)
        EXPECT_THROW(decodeOptions(with(key, value)), DecodingError) << key << " " << value;
    EXPECT_THROW(decodeOptions("{"), DecodingError);
    EXPECT_THROW(decodeOptions("[]"), DecodingError);
}

TEST(Options, TheToolRefusesOptionsItCannotDecodeBeforeAnyLog) {
    char pattern[] = "/tmp/capture-options-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string directory = pattern;
    const std::string log = directory + "/capture.log";
    for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
             {"outputFilePrefix", ""}, {"screenId", "\"main\""}}) {
        auto options = nlohmann::ordered_json::parse(with(key, value));
        options["logFilePath"] = log;
        const Ended ended = runTool({"record", options.dump()}, directory);
        EXPECT_EQ(ended.exitCode(), 1) << key;
        EXPECT_NE(ended.err.find(key), std::string::npos) << ended.err;
        EXPECT_FALSE(std::filesystem::exists(log)) << key;
    }
    std::filesystem::remove_all(directory);
}

}  // namespace
}  // namespace capture_tool_test
