#pragma once
// For the tool's tests: VTCaptureCLI started in the background or run to its end, its standard
// output and error kept in files, an `events listen-all` of the same process identifier, and the
// X server with the moving pattern and a session bus of the test's own.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "line_process.hpp"
#include "recording_fixture.hpp"
#include "session_bus.hpp"

namespace capture_tool_test {

struct Ended {
    bool inTime = false;
    int status = -1;  // as waitpid gives it
    std::string out;
    std::string err;
    int exitCode() const;
};

// VTCaptureCLI with these arguments, its output in files of `directory`.
class Tool {
  public:
    Tool(std::vector<std::string> args, const std::string& directory);
    ~Tool();
    Tool(const Tool&) = delete;
    Tool& operator=(const Tool&) = delete;
    void signal(int number) const;
    // Waits for the end, at most `patience`; killed after it.
    Ended wait(std::chrono::seconds patience);
    pid_t pid() const { return pid_; }

  private:
    pid_t pid_ = -1;
    int pidfd_ = -1;
    std::string out_;
    std::string err_;
};

// Runs VTCaptureCLI to its end.
Ended runTool(const std::vector<std::string>& args, const std::string& directory,
              std::chrono::seconds patience = std::chrono::seconds(30));

// `events listen-all -p <processId>`, ready: an out-event posted from here has reached it.
std::unique_ptr<test_support::LineProcess> listenAll(const std::string& processId);

// The options JSON of a recording into `directory` with its log there.
std::string recordOptions(const std::string& directory, const std::string& host,
                          const std::string& extra = "");

class CaptureToolTest : public av_capture_test::RecordingTest {
  protected:
    void SetUp() override {
        RecordingTest::SetUp();
        bus_ = std::make_unique<bus_test::SessionBus>();
        useAudioDevices();
    }
    void TearDown() override {
        bus_.reset();
        RecordingTest::TearDown();
    }
    // The CoreAudio stand-in's devices for the tool: 16 "Speakers" (output only), 32
    // "Microphone" (a mono tone), 48 "Line In" (a stereo tone).
    void useAudioDevices();
    // The chunk files of the directory, by name.
    std::vector<std::string> chunkFiles() const;
    // Waits (at most `patience`) until a chunk file of the directory holds `bytes`, woken by
    // the directory's changes.
    bool waitChunkBytes(std::uintmax_t bytes, std::chrono::seconds patience) const;

    std::unique_ptr<bus_test::SessionBus> bus_;
};

}  // namespace capture_tool_test
