// The record run end to end: VTCaptureCLI recording the test's X server, driven and heard over
// the test's session bus, its chunks read by ffprobe and ffmpeg.

#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <regex>
#include <thread>

#include "capture_tool.hpp"

namespace capture_tool_test {
namespace {

using av_capture_test::decode_errors;
using av_capture_test::probe;

// Sends an in-event with `events send` and gives what it printed.
std::string sendEvent(const std::string& directory, const std::string& processId,
                      const std::vector<std::string>& event) {
    // The process identifier selects the recorder that is addressed. The first element of event is
    // its name, the others its data.
    std::vector<std::string> args{"events", "send", "-p", processId};
    args.insert(args.end(), event.begin(), event.end());
    const Ended ended = runTool(args, directory, std::chrono::seconds(20));
    // A failed send is recorded but does not end the test; the caller still gets the output and
    // compares it.
    EXPECT_TRUE(ended.inTime && ended.exitCode() == 0) << event[0] << ": " << ended.err;
    return ended.out;
}

// What checkChunk learned of one file: start and hundredths come from the name, frames from the
// probe. Fields stay 0 when a check fails before they are filled.
struct Chunk {
    std::string path;
    long long start = 0;
    long long hundredths = 0;
    long frames = 0;
};

// <ms>_<centisec>.mp4, complete, H.264 at the size, lasting what the name says.
Chunk checkChunk(const std::string& path, int width, int height, int audioStreams) {
    static const std::regex name(R"((\d{13})_(\d+)\.mp4)");
    std::smatch parts;
    const std::string file = std::filesystem::path(path).filename().string();
    Chunk chunk{path};
    EXPECT_TRUE(std::regex_match(file, parts, name)) << file;
    // EXPECT does not leave the function, so a name that did not match has to return here, before
    // its parts are converted to numbers.
    if (parts.empty()) return chunk;
    chunk.start = std::stoll(parts[1]);
    chunk.hundredths = std::stoll(parts[2]);
    const auto seen = probe(path);
    EXPECT_TRUE(seen) << path;
    if (!seen) return chunk;
    chunk.frames = seen->frames;
    EXPECT_EQ(seen->codec, "h264");
    EXPECT_EQ(seen->width, width);
    EXPECT_EQ(seen->height, height);
    EXPECT_EQ(seen->audioStreams, audioStreams);
    // Truncates as renameVideoFile does, so the two agree exactly: a duration of 30.019 s must be
    // named 3001. Rounding on either side would break the comparison.
    EXPECT_EQ(static_cast<long long>(seen->duration * 100), chunk.hundredths) << path;
    // Decoding the whole file finds damage that the container's header alone would not show.
    EXPECT_EQ(decode_errors(path), "") << path;
    return chunk;
}

class RecordRun : public CaptureToolTest {};

// A chunk of 30 s of video: the audio's overrun at the switch is a few AAC frames, and up to half
// a second in a program that the thread sanitizer slows several times.
#if defined(__SANITIZE_THREAD__)
constexpr long long kLongestChunkHundredths = 3050;
#else
constexpr long long kLongestChunkHundredths = 3010;
#endif

// Records two full chunks and part of a third, then compares the events, the files and the frame
// count with the time that passed. It takes over a minute, as the chunks have their real length.
TEST_F(RecordRun, ChunksOfThirtySecondsUntilTheStopEventLoseNoFrame) {
    auto listener = listenAll("chunks");
    auto options = nlohmann::ordered_json::parse(
        recordOptions(directory_.string(), "VTCaptureCLI", ", \"videoCodec\": \"avc1\""));
    // Device 32 is the microphone, which gives each chunk the one audio stream checked below.
    options["audioDeviceId"] = 32;
    Tool tool({"record", "-p", "chunks", options.dump()}, directory_.string());
    ASSERT_FALSE(listener->wait_line("onStart true", std::chrono::seconds(20)).empty());
    // The start is announced by two onStart lines. Both are taken here so that the wait in the
    // loop below sees the onStart of the next chunk.
    ASSERT_FALSE(listener->wait_line("onStart true", std::chrono::seconds(20)).empty());
    const auto started = std::chrono::steady_clock::now();
    // The chunk being written is already counted.
    EXPECT_EQ(sendEvent(directory_.string(), "chunks", {"status"}),
              "{\"recording\": true, \"chunkCount\": 1}\n");
    // Two chunks of 30 s, and a part of the third.
    std::vector<std::string> finished;
    for (int chunk = 0; chunk < 2; ++chunk) {
        // At a switch the next chunk starts before the last one is reported as finished, so
        // onStart is awaited first. The 60 s leave room for the chunk's 30 s.
        ASSERT_FALSE(listener->wait_line("onStart true", std::chrono::seconds(60)).empty());
        const std::string line = listener->wait_line("onFinish", std::chrono::seconds(20));
        ASSERT_FALSE(line.empty());
        // The rest of the line after "onFinish " is the file's path.
        finished.push_back(line.substr(std::string("onFinish ").size()));
    }
    // Two finished chunks and the open third.
    EXPECT_EQ(sendEvent(directory_.string(), "chunks", {"status"}),
              "{\"recording\": true, \"chunkCount\": 3}\n");
    EXPECT_EQ(sendEvent(directory_.string(), "chunks", {"stop"}), "");
    // Taken once the stop event has been sent, so the time includes what the sending took; the
    // tolerance on the frame count absorbs it.
    const auto stopped = std::chrono::steady_clock::now();
    const std::string last = listener->wait_line("onFinish", std::chrono::seconds(20));
    ASSERT_FALSE(last.empty());
    finished.push_back(last.substr(std::string("onFinish ").size()));
    EXPECT_FALSE(listener->wait_line("onStop true", std::chrono::seconds(20)).empty());
    const Ended ended = tool.wait(std::chrono::seconds(20));
    EXPECT_TRUE(ended.inTime);
    EXPECT_EQ(ended.exitCode(), 0) << ended.err;

    // The files sorted by name equal the files in the order they finished, because a name begins
    // with the start time. Equality also shows that no other .mp4 was left in the directory.
    EXPECT_EQ(chunkFiles(), finished);
    ASSERT_EQ(finished.size(), 3U);
    long frames = 0;
    for (std::size_t i = 0; i < finished.size(); ++i) {
        const Chunk chunk = checkChunk(finished[i], 1280, 720, 1);
        if (i < 2) {
            // 30 s at 30 frames a second. A frame lost at the switch would leave 899 in one of the
            // files. The third chunk ends with the stop event and has no fixed count.
            EXPECT_EQ(chunk.frames, 900) << finished[i];
            // The file lasts as long as its longer track: the audio of a slow process can reach
            // a few AAC frames (21.3 ms each) past the video's last frame at the switch.
            EXPECT_GE(chunk.hundredths, 3000) << finished[i];
            EXPECT_LE(chunk.hundredths, kLongestChunkHundredths) << finished[i];
        }
        frames += chunk.frames;
    }
    // Every tick of the recorded time is a frame of one of the files.
    const double recorded = std::chrono::duration<double>(stopped - started).count();
    // As an example, 1950 frames are 65 s and must lie within 1.5 s of the clock. The margin
    // covers the delay of the start and stop events.
    EXPECT_NEAR(frames / 30.0, recorded, 1.5);
    // onStart twice at the start, then once per chunk; onFinish once per chunk, then onStop.
    std::vector<std::string> events;
    // Keeps the first word of each line, since paths differ from run to run, and leaves out the
    // probes that listenAll posted.
    for (const auto& line : listener->lines())
        if (line != "onResume") events.push_back(line.substr(0, line.find(' ')));
    EXPECT_EQ(events, (std::vector<std::string>{"onStart", "onStart", "onStart", "onFinish",
                                                "onStart", "onFinish", "onFinish", "onStop"}));
    const std::string log = av_capture_test::run_program({"cat", directory_ / "capture.log"});
    EXPECT_NE(log.find("outputChunkCount: 1"), std::string::npos);
    EXPECT_NE(log.find("inputAudioDevice: <AVCaptureHALDevice: [Microphone][microphone]>"),
              std::string::npos);
    EXPECT_NE(log.find("stop called"), std::string::npos);
}

// Pauses a recording for three seconds and checks that the chunk is shorter by that time. Before
// the pause it tries audio inputs: of the refused ones, 4294967328 is 2^32 + 32, which would turn
// into the microphone's 32 if it were cut to 32 bits.
TEST_F(RecordRun, PausedTimeIsInNoChunk) {
    auto listener = listenAll("paused");
    Tool tool({"record", "-p", "paused",
               recordOptions(directory_.string(), "VTCaptureCLI", ", \"videoCodec\": \"avc1\"")},
              directory_.string());
    ASSERT_FALSE(listener->wait_line("onStart true", std::chrono::seconds(20)).empty());
    ASSERT_FALSE(listener->wait_line("onStart true", std::chrono::seconds(20)).empty());
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(sendEvent(directory_.string(), "paused", {"isPaused"}), "false\n");
    // No data, not a number, an output-only device, no such device: false; an input: true.
    for (const auto& data : std::vector<std::vector<std::string>>{{"addAudioInput"},
                                                                  {"addAudioInput", "mic"},
                                                                  {"addAudioInput", "-32"},
                                                                  {"addAudioInput", "4294967328"},
                                                                  {"addAudioInput", "16"},
                                                                  {"addAudioInput", "99"}})
        EXPECT_EQ(sendEvent(directory_.string(), "paused", data), "false\n") << data.back();
    EXPECT_EQ(sendEvent(directory_.string(), "paused", {"addAudioInput", "48"}), "true\n");
    // The same device a second time is refused, as it is already an input.
    EXPECT_EQ(sendEvent(directory_.string(), "paused", {"addAudioInput", "48"}), "false\n");
    std::this_thread::sleep_for(std::chrono::seconds(1));
    // The exact moment of the pause is unknown, but it lies between this time and the one taken
    // after onPause arrives. The resume is bracketed in the same way.
    const auto pausing = std::chrono::steady_clock::now();
    EXPECT_EQ(sendEvent(directory_.string(), "paused", {"pause"}), "");
    EXPECT_FALSE(listener->wait_line("onPause", std::chrono::seconds(20)).empty());
    const auto paused = std::chrono::steady_clock::now();
    EXPECT_EQ(sendEvent(directory_.string(), "paused", {"isPaused"}), "true\n");
    // Three seconds of screen go by unrecorded.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const auto resuming = std::chrono::steady_clock::now();
    EXPECT_EQ(sendEvent(directory_.string(), "paused", {"resume"}), "");
    EXPECT_FALSE(listener->wait_line("onResume", std::chrono::seconds(20)).empty());
    const auto resumed = std::chrono::steady_clock::now();
    EXPECT_EQ(sendEvent(directory_.string(), "paused", {"isPaused"}), "false\n");
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const auto stopping = std::chrono::steady_clock::now();
    EXPECT_EQ(sendEvent(directory_.string(), "paused", {"stop"}), "");
    const auto stopped = std::chrono::steady_clock::now();
    EXPECT_FALSE(listener->wait_line("onStop true", std::chrono::seconds(20)).empty());
    EXPECT_EQ(tool.wait(std::chrono::seconds(20)).exitCode(), 0);
    const auto files = chunkFiles();
    ASSERT_EQ(files.size(), 1U);
    // No audio stream is expected although Line In was added: the recording started without an
    // audio device, and the file is checked as video alone.
    const Chunk chunk = checkChunk(files[0], 1280, 720, 0);
    // The chunk lasts the time recorded, within what the events took to arrive.
    const auto seconds = [](auto span) { return std::chrono::duration<double>(span).count(); };
    // The lower bound joins the shortest possible spans, the upper one the longest. With pausing
    // at 1.5 s, paused 1.7, resuming 4.7, resumed 4.9, stopping 5.9 and stopped 6.1, the chunk
    // must last from 1.5 + 1.0 - 0.5 = 2.0 s to 1.7 + 1.4 + 0.5 = 3.6 s. Including the pause would
    // bring it near 6 s and fail.
    EXPECT_GE(chunk.hundredths / 100.0, seconds((pausing - started) + (stopping - resumed)) - 0.5);
    EXPECT_LE(chunk.hundredths / 100.0, seconds((paused - started) + (stopped - resuming)) + 0.5);
    const std::string log = av_capture_test::run_program({"cat", directory_ / "capture.log"});
    // The log must list the screen input and the added Line In, and name the event that came
    // without data.
    EXPECT_NE(log.find("after addAudioInput, current session inputs: (\n    <AVCaptureScreenInput"),
              std::string::npos);
    EXPECT_NE(log.find("<AVCaptureDeviceInput: <AVCaptureHALDevice: [Line In][line-in]>>"),
              std::string::npos);
    EXPECT_NE(log.find("InEvent: addAudioInput no data argument"), std::string::npos);
}

// The recorder looks for its host program by name at intervals. With none running, the first look,
// after about 15 s, ends the recording in the normal way, with exit code 0 and the chunk kept.
TEST_F(RecordRun, AHostThatNoProgramNamesStopsTheRecordingAtTheFirstTick) {
    auto listener = listenAll("hostless");
    // Taken before the tool starts, so the measured time includes its startup and cannot fall
    // below the 15 s.
    const auto started = std::chrono::steady_clock::now();
    Tool tool(
        {"record", "-p", "hostless", recordOptions(directory_.string(), "no-such-host-program")},
        directory_.string());
    const Ended ended = tool.wait(std::chrono::seconds(40));
    EXPECT_TRUE(ended.inTime);
    EXPECT_EQ(ended.exitCode(), 0) << ended.err;
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::seconds(15));
    const auto files = chunkFiles();
    ASSERT_EQ(files.size(), 1U);
    const Chunk chunk = checkChunk(files[0], 1280, 720, 0);
    // 1500 hundredths are 15 s; the chunk may last from 13.5 to 16.5 s.
    EXPECT_NEAR(chunk.hundredths, 1500, 150);
    EXPECT_FALSE(listener->wait_line("onFinish " + files[0], std::chrono::seconds(5)).empty());
    EXPECT_FALSE(listener->wait_line("onStop true", std::chrono::seconds(5)).empty());
    const std::string log = av_capture_test::run_program({"cat", directory_ / "capture.log"});
    EXPECT_NE(log.find("host process is not running, exit recorder process"), std::string::npos);
}

// SIGTERM must end the recording as a stop does: the chunk is completed and named, and both
// closing events are sent. This run also uses the long form of the process identifier option.
TEST_F(RecordRun, TerminationStopsTheRecorderThroughTheExitHook) {
    auto listener = listenAll("terminated");
    Tool tool({"record", "--process-id", "terminated",
               recordOptions(directory_.string(), "VTCaptureCLI")},
              directory_.string());
    ASSERT_FALSE(listener->wait_line("onStart true", std::chrono::seconds(20)).empty());
    ASSERT_FALSE(listener->wait_line("onStart true", std::chrono::seconds(20)).empty());
    // Gives the chunk some content before the signal.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    tool.signal(SIGTERM);
    const Ended ended = tool.wait(std::chrono::seconds(20));
    EXPECT_TRUE(ended.inTime);
    // A tool killed by the signal itself would give -1 here, so 0 shows that it handled the signal
    // and exited.
    EXPECT_EQ(ended.exitCode(), 0) << ended.err;
    const auto files = chunkFiles();
    ASSERT_EQ(files.size(), 1U);
    checkChunk(files[0], 1280, 720, 0);
    EXPECT_FALSE(listener->wait_line("onFinish " + files[0], std::chrono::seconds(5)).empty());
    EXPECT_FALSE(listener->wait_line("onStop true", std::chrono::seconds(5)).empty());
    // The hook ran once: one stop.
    const std::string log = av_capture_test::run_program({"cat", directory_ / "capture.log"});
    EXPECT_NE(log.find("trigger CLI.onExit"), std::string::npos);
    // The first and last positions being equal means that the text does not occur twice.
    EXPECT_EQ(log.find("stop called"), log.rfind("stop called"));
}

// The X server goes away while recording: its display is gone, so the recording ends as on a
// stop, after an "onError" that names the display, with the chunk until then kept.
TEST_F(RecordRun, ADisplayThatGoesAwayEndsTheRecordingWithItsChunkKept) {
    // The listener hangs on the session bus and not on the X server, so it goes on hearing events
    // after the display is gone.
    auto listener = listenAll("vanished");
    Tool tool({"record", "-p", "vanished",
               recordOptions(directory_.string(), "VTCaptureCLI", ", \"videoCodec\": \"avc1\"")},
              directory_.string());
    ASSERT_FALSE(listener->wait_line("onStart true", std::chrono::seconds(20)).empty());
    ASSERT_FALSE(listener->wait_line("onStart true", std::chrono::seconds(20)).empty());
    // Frames are being written (a few of them fill a write buffer of the file).
    ASSERT_TRUE(waitChunkBytes(256 * 1024, std::chrono::seconds(20)));
    // Stops the X server under the running tool. From here on nothing in the test may need the
    // display.
    display_.stop();
    const std::string error = listener->wait_line("onError", std::chrono::seconds(20));
    EXPECT_EQ(error, "onError Error Domain=AVFoundationErrorDomain Code=-11808 \"display " +
                         std::to_string(mainDisplay()) + " was disconnected\"");
    // The error comes ahead of the closing events, and the chunk is still finished and announced.
    const std::string finished = listener->wait_line("onFinish", std::chrono::seconds(20));
    ASSERT_FALSE(finished.empty());
    EXPECT_FALSE(listener->wait_line("onStop true", std::chrono::seconds(20)).empty());
    const Ended ended = tool.wait(std::chrono::seconds(20));
    EXPECT_TRUE(ended.inTime);
    // Losing the display is reported through onError, not through the exit code.
    EXPECT_EQ(ended.exitCode(), 0) << ended.err;

    const auto files = chunkFiles();
    ASSERT_EQ(files.size(), 1U);
    EXPECT_EQ("onFinish " + files[0], finished);
    // The file must pass the same checks as one from a normal stop: a name that matches its
    // duration and a stream that decodes without errors.
    const Chunk chunk = checkChunk(files[0], 1280, 720, 0);
    EXPECT_GT(chunk.frames, 0);
    std::vector<std::string> events;
    for (const auto& line : listener->lines())
        if (line != "onResume") events.push_back(line.substr(0, line.find(' ')));
    // One onError and one onStop: the lost display is not reported again while the recording
    // closes.
    EXPECT_EQ(events,
              (std::vector<std::string>{"onStart", "onStart", "onError", "onFinish", "onStop"}));
    // The same error also has to reach the log file, under the name of the handler that received
    // it.
    const std::string log = av_capture_test::run_program({"cat", directory_ / "capture.log"});
    EXPECT_NE(log.find("ERROR sessionRuntimeError(_:)"), std::string::npos) << log;
}

// The options decode, as 77 is a valid number, but no display has that id, so the tool fails with
// exit code 1 and leaves no chunk. The replaced text, "screenId": 0 with its quotes, is 13
// characters long; a change to the spacing in recordOptions would break the search.
TEST_F(RecordRun, AScreenIdNamingNoDisplayFailsWithInvalidScreen) {
    const Ended ended = runTool(
        {"record",
         recordOptions(directory_.string(), "VTCaptureCLI")
             .replace(recordOptions(directory_.string(), "VTCaptureCLI").find("\"screenId\": 0"),
                      13, "\"screenId\": 77")},
        directory_.string());
    EXPECT_EQ(ended.exitCode(), 1);
    EXPECT_NE(ended.err.find("invalidScreen"), std::string::npos) << ended.err;
    EXPECT_TRUE(chunkFiles().empty());
}

}  // namespace
}  // namespace capture_tool_test
