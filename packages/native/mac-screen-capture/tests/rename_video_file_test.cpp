// Moving a finished chunk to its final name, with its duration read from the file.

#include "mac_screen_capture/rename_video_file.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "recording_fixture.hpp"

namespace {

class RenameVideoFile : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/capture-rename-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        directory_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(directory_); }
    // A movie of 2.5 s made by ffmpeg.
    std::string movie(const std::string& name) {
        const std::string path = (directory_ / name).string();
        // The container is named with -f mp4 because ffmpeg would otherwise choose it from the
        // extension, and one test asks for a file without one. At 10 frames a second, 2.5 s makes
        // 25 frames.
        av_capture_test::run_program({FFMPEG_PROGRAM, "-nostdin", "-v", "error", "-f", "lavfi",
                                      "-i", "testsrc=size=64x48:rate=10:duration=2.5", "-c:v",
                                      "libx264", "-f", "mp4", path});
        return path;
    }
    std::filesystem::path directory_;
};

TEST_F(RenameVideoFile, TheStartTimeAndTheDurationInHundredths) {
    const std::string path = movie("1700000000123_0.mp4");
    // The part before the underscore is kept and the 0 after it gives way to the duration: 2.5 s
    // is 250 hundredths.
    EXPECT_EQ(mac_screen_capture::renameVideoFile(path),
              (directory_ / "1700000000123_250.mp4").string());
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(std::filesystem::exists(directory_ / "1700000000123_250.mp4"));
}

TEST_F(RenameVideoFile, AFileWithoutADurationOrAStemStaysWhereItIs) {
    const std::string broken = (directory_ / "17_0.mp4").string();
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the rename reads it.
    std::ofstream(broken) << "not a movie";
    EXPECT_EQ(mac_screen_capture::renameVideoFile(broken), "");
    EXPECT_TRUE(std::filesystem::exists(broken));
    // This is a real movie with a readable duration, so only its name can make the rename fail.
    const std::string stemless = movie("___");
    EXPECT_EQ(mac_screen_capture::renameVideoFile(stemless), "");
    EXPECT_TRUE(std::filesystem::exists(stemless));
    EXPECT_EQ(mac_screen_capture::renameVideoFile((directory_ / "gone_0.mp4").string()), "");
    EXPECT_EQ(mac_screen_capture::renameVideoFile("/"), "");
}

TEST_F(RenameVideoFile, AMoveNeverReplacesAFile) {
    const std::string path = movie("5_0.mp4");
    // A 2.5 s movie named 5_0.mp4 would become 5_250.mp4, so this takes the target name
    // beforehand.
    std::ofstream(directory_ / "5_250.mp4") << "kept";
    EXPECT_EQ(mac_screen_capture::renameVideoFile(path), "");
    EXPECT_TRUE(std::filesystem::exists(path));
}

}  // namespace
