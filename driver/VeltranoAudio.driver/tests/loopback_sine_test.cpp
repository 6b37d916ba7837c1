// Through the host's IO thread: a sine one client plays comes back at another client's input,
// and an outside tool (sox) finds its frequency in the recording.

#include <cmath>
#include <fstream>
#include <mutex>
#include <numbers>
#include <sstream>

#include "hosted_driver.hpp"
#include "outside_tool.hpp"

using namespace veltrano_test;

namespace {

// Sends a 1000 Hz sine through the device from one client and measures what another client
// records. The host calls SinePlayer and Recorder on its IO thread, while the test thread waits on
// the recorder's condition variable until its buffer is full. IO is then stopped, and the
// recording becomes a WAV file for sox, whose spectrum is searched for its loudest line. Both
// clients must be added and started before the wait, or nothing arrives to end it.
constexpr double kRate = 48000.0;
constexpr double kTone = 1000.0;

class SinePlayer : public audio_server_host::IoClient {
  public:
    void consume_input(const float*, UInt32, const AudioTimeStamp&) override {}
    void produce_output(float* samples, UInt32 frames, const AudioTimeStamp& output_time) override {
        for (UInt32 i = 0; i < frames; ++i) {
            // The phase comes from the device's sample time and not from a counter, so consecutive
            // buffers join without a jump. At sample 12, t is 0.00025 s, a quarter period, and the
            // value is the peak, 0.5.
            const double t = (output_time.mSampleTime + i) / kRate;
            const auto value = static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * kTone * t));
            samples[2 * i] = value;
            samples[2 * i + 1] = value;
        }
    }
};

class Recorder : public audio_server_host::IoClient {
  public:
    // The reserved capacity is the recording's length. The loop and the wait both compare with
    // capacity() and not with the requested number, since reserve may allocate more; stopping
    // there also means no reallocation happens on the IO thread.
    explicit Recorder(std::size_t frames) { left_.reserve(frames); }
    void consume_input(const float* samples, UInt32 frames, const AudioTimeStamp&) override {
        std::lock_guard hold(lock_);
        for (UInt32 i = 0; i < frames && left_.size() < left_.capacity(); ++i)
            left_.push_back(samples[2 * i]);
        if (left_.size() == left_.capacity()) full_.notify_all();
    }
    void produce_output(float*, UInt32, const AudioTimeStamp&) override {}

    bool wait_full(std::chrono::seconds patience) {
        std::unique_lock hold(lock_);
        // The predicate is tested before sleeping, so a buffer that filled earlier is not missed.
        // On timeout the answer is false.
        return full_.wait_for(hold, patience, [this] { return left_.size() == left_.capacity(); });
    }
    // The recording from its first sound, as a 16-bit mono PCM WAV file.
    std::string wav() {
        std::lock_guard hold(lock_);
        // Drops the silence recorded before the player's sound arrived. If all samples are zero,
        // the file is just its header.
        auto first = std::find_if(left_.begin(), left_.end(), [](float s) { return s != 0.0f; });
        std::string samples;
        for (auto at = first; at != left_.end(); ++at) {
            // Clamping first keeps the product within 16 bits. A peak of 0.5 becomes 16383.5,
            // which lround takes to 16384.
            const auto value =
                static_cast<std::int16_t>(std::lround(std::clamp(*at, -1.0f, 1.0f) * 32767.0f));
            samples.append(reinterpret_cast<const char*>(&value), 2);
        }
        // Copies the machine's own byte order, which is what WAV expects on a little-endian
        // machine.
        auto le32 = [](std::uint32_t v) {
            return std::string(reinterpret_cast<const char*>(&v), 4);
        };
        auto le16 = [](std::uint16_t v) {
            return std::string(reinterpret_cast<const char*>(&v), 2);
        };
        // 36 is the header's 44 bytes less the first 8, and 96000 is 48000 samples of 2 bytes.
        return "RIFF" + le32(36 + static_cast<std::uint32_t>(samples.size())) + "WAVEfmt " +
               le32(16) + le16(1) + le16(1) + le32(48000) + le32(96000) + le16(2) + le16(16) +
               "data" + le32(static_cast<std::uint32_t>(samples.size())) + samples;
    }

  private:
    std::mutex lock_;
    std::condition_variable full_;
    std::vector<float> left_;
};

// The frequency of the loudest line of sox's power spectrum ("stat -freq" prints frequency and
// power pairs on standard error).
double loudest_frequency(const std::string& spectrum) {
    std::istringstream lines(spectrum);
    std::string line;
    double best = -1, best_power = -1;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        double frequency = 0, power = 0;
        std::string rest;
        // Keeps lines of exactly two numbers, which passes over the text sox prints among the
        // pairs. With no such line the result stays -1.
        if (!(fields >> frequency >> power) || (fields >> rest)) continue;
        if (power > best_power) best_power = power, best = frequency;
    }
    return best;
}

}  // namespace

TEST(VeltranoLoopback, ASineOneClientPlaysReachesAnotherClientsInput) {
    test_support::in_fresh_process([&] {
        Scratch scratch;
        HostedDriver hosted(scratch / "storage");
        ASSERT_TRUE(hosted);
        auto& host = hosted.host();
        SinePlayer player;
        Recorder recorder(48000);
        const auto playing = host.add_client(kDevice, ::getpid(), "com.example.player");
        const auto recording = host.add_client(kDevice, ::getpid(), "com.example.recorder");
        ASSERT_TRUE(playing && recording);
        ASSERT_EQ(host.start_io(kDevice, *playing, player), 0);
        ASSERT_EQ(host.start_io(kDevice, *recording, recorder), 0);
        // The device reports running while either client plays or records; it must read 0 again
        // after both have stopped.
        EXPECT_EQ(hosted.value<UInt32>(kDevice, four_char_code("goin")), 1u);
        ASSERT_TRUE(recorder.wait_full(std::chrono::seconds(30)));
        EXPECT_EQ(host.stop_io(kDevice, *recording), 0);
        EXPECT_EQ(host.stop_io(kDevice, *playing), 0);
        EXPECT_EQ(hosted.value<UInt32>(kDevice, four_char_code("goin")), 0u);
        EXPECT_EQ(host.remove_client(kDevice, *playing), 0);

        const std::string wav = recorder.wav();
        // 44 header bytes and 4800 samples of 2 bytes, so the file must exceed 9644 bytes.
        ASSERT_GT(wav.size(), 44u + 2 * 4800) << "less than a tenth of a second came back";
        std::ofstream(scratch / "loopback.wav", std::ios::binary) << wav;
        const auto spectrum =
            outside_tool::run("sox '" + (scratch / "loopback.wav") + "' -n stat -freq 2>&1", "");
        ASSERT_TRUE(spectrum.has_value());
        // The spectrum has discrete lines, so the loudest may lie beside the tone and not on it.
        EXPECT_NEAR(loudest_frequency(*spectrum), kTone, 30.0);
    });
}
