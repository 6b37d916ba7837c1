// The `list` commands against the test's X server, and screen names from EDID bytes.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "capture_tool.hpp"
#include "mac_screen_capture/devices.hpp"

namespace capture_tool_test {
namespace {

// A base EDID block with the descriptors given (18 bytes each, the rest padding).
std::vector<std::uint8_t> edid(const std::vector<std::vector<std::uint8_t>>& descriptors) {
    // Descriptors start at byte 54, 18 bytes apart: 54, 72, 90 and 108. At most four fit, ending
    // at 126 of the 128 bytes.
    std::vector<std::uint8_t> block(128, 0);
    for (std::size_t i = 0; i < descriptors.size(); ++i)
        std::copy(descriptors[i].begin(), descriptors[i].end(), block.data() + 54 + 18 * i);
    return block;
}

// Builds a display descriptor: zeros in bytes 0 to 2 and 4, the tag in byte 3, and the text from
// byte 5. Text past 13 characters is cut, shorter text is padded with spaces.
std::vector<std::uint8_t> descriptor(std::uint8_t tag, const std::string& text) {
    std::vector<std::uint8_t> bytes(18, ' ');
    bytes[0] = bytes[1] = bytes[2] = bytes[4] = 0;
    bytes[3] = tag;
    for (std::size_t i = 0; i < text.size() && i < 13; ++i)
        bytes[5 + i] = static_cast<std::uint8_t>(text[i]);
    return bytes;
}

TEST(ScreenProductName, FromTheEdidProductNameDescriptor) {
    using mac_screen_capture::screenProductName;
    // No EDID and one too short to hold descriptors both give "Unknown screen"; a full block
    // without a name descriptor gives "Unnamed screen".
    EXPECT_EQ(screenProductName(std::nullopt), "Unknown screen");
    EXPECT_EQ(screenProductName(std::vector<std::uint8_t>(20, 0)), "Unknown screen");
    EXPECT_EQ(screenProductName(edid({})), "Unnamed screen");
    EXPECT_EQ(screenProductName(edid({descriptor(0xFF, "SERIAL1\n")})), "Unnamed screen");
    // The name is found by its tag, 0xFC, behind another descriptor, and ends at the newline.
    EXPECT_EQ(
        screenProductName(edid({descriptor(0xFF, "SERIAL1\n"), descriptor(0xFC, "DELL U2720Q\n")})),
        "DELL U2720Q");
    // Thirteen characters fill the field, leaving no room for a newline to end the name.
    EXPECT_EQ(screenProductName(edid({descriptor(0xFC, "ABCDEFGHIJKLM")})), "ABCDEFGHIJKLM");
}

class ListCommands : public CaptureToolTest {};

TEST_F(ListCommands, ScreensListsTheXvfbScreenAsUnknownAndMain) {
    const Ended ended = runTool({"list", "screens"}, directory_.string());
    ASSERT_EQ(ended.exitCode(), 0) << ended.err;
    EXPECT_EQ(ended.out, "");
    ASSERT_FALSE(ended.err.empty());
    // The first newline is also the last character, so the JSON is a single line.
    EXPECT_EQ(ended.err.find('\n'), ended.err.size() - 1);
    const std::string parsed = av_capture_test::run_program(
        {"python3", "-c",
         "import json,sys; s=json.loads(sys.argv[1]); "
         "print(len(s), s[0][\"id\"], s[0][\"name\"], s[0][\"isMain\"])",
         ended.err});
    EXPECT_EQ(parsed, "1 " + std::to_string(mainDisplay()) + " Unknown screen True\n");
}

// The output-only "Speakers" is in neither list. The two commands identify devices differently:
// "input" by number, with a trailing NUL in each name, and "audio" by uid, without it.
TEST_F(ListCommands, InputLeavesOutOutputOnlyDevicesAndAudioListsCaptureDevices) {
    const std::string parse =
        "import json,sys; print([(d[\"id\"], d[\"name\"]) for d in json.loads(sys.argv[1])])";
    Ended ended = runTool({"list", "input"}, directory_.string());
    ASSERT_EQ(ended.exitCode(), 0) << ended.err;
    EXPECT_EQ(av_capture_test::run_program({"python3", "-c", parse, ended.err}),
              "[(32, 'Microphone\\x00'), (48, 'Line In\\x00')]\n");
    ended = runTool({"list", "audio"}, directory_.string());
    ASSERT_EQ(ended.exitCode(), 0) << ended.err;
    EXPECT_EQ(av_capture_test::run_program({"python3", "-c", parse, ended.err}),
              "[('microphone', 'Microphone'), ('line-in', 'Line In')]\n");
}

}  // namespace
}  // namespace capture_tool_test
