#pragma once
// What the capture tests share: an X server of the test's own showing the window test client's
// moving pattern over the whole screen, a recording delegate that keeps what it is told, and
// ffprobe's view of a file.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "av_capture/movie_file_output.hpp"
#include "line_process.hpp"
#include "test_display.hpp"

namespace av_capture_test {

// The output of a program run to its end (standard error too when `with_errors`).
std::string run_program(const std::vector<std::string>& args, bool with_errors = false);

struct Probe {
    std::string codec;
    int width = 0;
    int height = 0;
    long frames = 0;
    double duration = 0;  // of the file
    int audioStreams = 0;
};
std::optional<Probe> probe(const std::string& path);
// What `ffmpeg -v error -i <file> -f null -` prints: nothing for a sound file.
std::string decode_errors(const std::string& path);

// Notices in the order they came, and a wait for a count of them.
class RecordingLog : public av_capture::CaptureFileOutputRecordingDelegate {
  public:
    struct Finished {
        std::string path;
        std::optional<av_capture::CaptureError> error;
    };
    void didStartRecording(const std::string& path) override;
    void willFinishRecording(const std::string&) override {}
    void didFinishRecording(const std::string& path,
                            const std::optional<av_capture::CaptureError>& error) override;
    void didPauseRecording(const std::string& path) override;
    void didResumeRecording(const std::string& path) override;

    // Waits (at most 20 s) until `count` files have been reported finished.
    bool waitFinished(std::size_t count);
    bool waitNotice(const std::string& notice);
    std::vector<std::string> notices();
    std::vector<Finished> finished();

  private:
    void note(const std::string& notice);
    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<std::string> notices_;
    std::vector<Finished> finished_;
};

// A fresh X server with the moving pattern over its 1280x720 screen, and a directory for files.
class RecordingTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    std::string file(const std::string& name) const { return (directory_ / name).string(); }
    // The id of the main display.
    std::uint32_t mainDisplay() const { return main_display_; }

    TestDisplay display_;
    std::unique_ptr<test_support::LineProcess> windows_;
    std::filesystem::path directory_;
    std::uint32_t main_display_ = 0;
};

}  // namespace av_capture_test
