/*
 * Runs outside programs and turns their output into values that tests can compare, keeps a locked
 * log of what the recording delegate is told, and sets up the surroundings of each test. Delegate
 * calls add to the log and wake the waiting test, which then reads copies of it. SetUp() builds
 * server, window client and directory in that order, and TearDown() takes them down again.
 */
#include "recording_fixture.hpp"

#include <stdio.h>

#include <nlohmann/json.hpp>

#include "window_server/connection.hpp"
#include "window_server/display_list.hpp"

namespace av_capture_test {

std::string run_program(const std::vector<std::string>& args, bool with_errors) {
    std::string command;
    // The quotes keep the shell from splitting an argument at spaces.
    for (const auto& arg : args) command += "'" + arg + "' ";
    if (with_errors) command += "2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return {};
    std::string out;
    char buffer[4096];
    // Output may come in pieces of any size, so reading goes on until nothing more arrives.
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, got);
    ::pclose(pipe);
    return out;
}

std::optional<Probe> probe(const std::string& path) {
    // Counting frames makes ffprobe decode the whole file and fill in nb_read_frames, which is
    // read below.
    const std::string out = run_program({FFPROBE_PROGRAM, "-v", "error", "-count_frames",
                                         "-show_streams", "-show_format", "-of", "json", path});
    // The last argument turns exceptions off, so output that is not JSON gives a discarded value
    // and then nullopt.
    const auto json = nlohmann::json::parse(out, nullptr, false);
    if (json.is_discarded() || !json.contains("streams")) return std::nullopt;
    Probe found;
    for (const auto& stream : json["streams"]) {
        if (stream.value("codec_type", "") == "audio") ++found.audioStreams;
        if (stream.value("codec_type", "") != "video") continue;
        found.codec = stream.value("codec_name", "");
        found.width = stream.value("width", 0);
        found.height = stream.value("height", 0);
        // ffprobe writes this count, like the duration below, as a string, hence the conversion.
        found.frames = std::stol(stream.value("nb_read_frames", "0"));
    }
    found.duration = std::stod(json["format"].value("duration", "0"));
    return found;
}

std::string decode_errors(const std::string& path) {
    return run_program({FFMPEG_PROGRAM, "-nostdin", "-v", "error", "-i", path, "-f", "null", "-"},
                       true);
}

void RecordingLog::note(const std::string& notice) {
    std::lock_guard hold(lock_);
    notices_.push_back(notice);
    changed_.notify_all();
}

void RecordingLog::didStartRecording(const std::string& path) { note("start " + path); }

void RecordingLog::didFinishRecording(const std::string& path,
                                      const std::optional<av_capture::CaptureError>& error) {
    // Takes the lock itself instead of calling note(), so that both lists change in one step:
    // whoever sees the file finished also finds its notice.
    std::lock_guard hold(lock_);
    finished_.push_back({path, error});
    notices_.push_back("finish " + path);
    changed_.notify_all();
}

void RecordingLog::didPauseRecording(const std::string& path) { note("pause " + path); }

void RecordingLog::didResumeRecording(const std::string& path) { note("resume " + path); }

bool RecordingLog::waitFinished(std::size_t count) {
    std::unique_lock hold(lock_);
    // The condition looks at the total so far, so files that finished before the call count as
    // well.
    return changed_.wait_for(hold, std::chrono::seconds(20),
                             [&] { return finished_.size() >= count; });
}

// Returns at once if the notice is already in the log, and gives up after 20 seconds.
bool RecordingLog::waitNotice(const std::string& notice) {
    std::unique_lock hold(lock_);
    return changed_.wait_for(hold, std::chrono::seconds(20),
                             [&] { return std::ranges::find(notices_, notice) != notices_.end(); });
}

// Hands out a copy, so the caller can search it while further notices come in.
std::vector<std::string> RecordingLog::notices() {
    std::lock_guard hold(lock_);
    return notices_;
}

std::vector<RecordingLog::Finished> RecordingLog::finished() {
    std::lock_guard hold(lock_);
    return finished_;
}

void RecordingTest::SetUp() {
    ASSERT_TRUE(display_.start()) << "Xvfb did not start";
    windows_ = std::make_unique<test_support::LineProcess>(std::vector<std::string>{
        WINDOW_TEST_CLIENT, "--window", "pattern", "--size", "1280x720", "--moving"});
    // Waits until the client reports itself ready, so that the pattern is there before a test
    // records it.
    ASSERT_FALSE(windows_->wait_line("ready").empty());
    // A writable array, because mkdtemp puts the chosen name in place of the X characters.
    char pattern[] = "/tmp/av-capture-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    directory_ = pattern;
    auto connection = window_server::Connection::open();
    ASSERT_TRUE(connection);
    const auto displays = window_server::active_display_list(*connection);
    ASSERT_TRUE(displays && !displays->empty());
    for (const auto& d : *displays)
        if (d.main) main_display_ = d.id;
}

void RecordingTest::TearDown() {
    // The client goes before the server that it draws on.
    windows_.reset();
    display_.stop();
    // With an error code passed in, a directory that cannot be removed does not throw out of the
    // teardown.
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
}

}  // namespace av_capture_test
