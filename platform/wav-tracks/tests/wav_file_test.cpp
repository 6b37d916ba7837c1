// WAV files that sox makes, read as sox decodes them; files that are no WAV refused; a written
// file that sox reads whole after every write.

#include "wav_tracks/wav_file.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "test_support.hpp"
#include "wav_tracks/wav_writer.hpp"

namespace {

// The file's samples as sox decodes them, interleaved 32-bit floats.
std::vector<float> sox_samples(const std::string& path) {
    const std::string raw = test_support::run_command(
        "sox -D '" + path + "' -t raw -e floating-point -b 32 -L - 2>/dev/null");
    std::vector<float> samples(raw.size() / sizeof(float));
    std::memcpy(samples.data(), raw.data(), samples.size() * sizeof(float));
    return samples;
}

std::string sox_info(const std::string& option, const std::string& path) {
    return test_support::run_command("sox --i " + option + " '" + path + "' 2>/dev/null");
}

enum class Edit { kNone, kOddChunkBeforeData, kCutInHalf };

// A 16-bit file of sox's has its "data" chunk at 36: a chunk of three bytes and its pad byte go
// before it, and the RIFF size grows by their twelve bytes.
void insert_odd_chunk(std::string& bytes) {
    ASSERT_EQ(bytes.compare(36, 4, "data"), 0);
    bytes.insert(36, std::string("note\x03\0\0\0abc\0", 12));
    std::uint32_t riff_size = 0;
    std::memcpy(&riff_size, bytes.data() + 4, 4);
    riff_size += 12;
    std::memcpy(bytes.data() + 4, &riff_size, 4);
}

TEST(WavFile, ReadsTheFilesSoxMakesAsSoxDecodesThem) {
    struct Case {
        const char* what;
        const char* encoding;
        unsigned channels;
        Edit edit;
    };
    const test_support::ScratchDirectory scratch;
    for (const Case& c : {
             Case{"16-bit PCM with an odd-sized chunk before its data", "-b 16", 1,
                  Edit::kOddChunkBeforeData},
             Case{"24-bit PCM as WAVE_FORMAT_EXTENSIBLE", "-b 24", 1, Edit::kNone},
             Case{"32-bit float in two channels", "-e floating-point -b 32", 2, Edit::kNone},
             Case{"8-bit unsigned PCM", "-e unsigned-integer -b 8", 1, Edit::kNone},
             Case{"64-bit float", "-e floating-point -b 64", 1, Edit::kNone},
             Case{"mu-law", "-e mu-law", 1, Edit::kNone},
             Case{"IMA ADPCM", "-e ima-adpcm", 1, Edit::kNone},
             Case{"a data chunk that claims twice the frames the file holds", "-b 16", 1,
                  Edit::kCutInHalf},
         }) {
        SCOPED_TRACE(c.what);
        const std::string path = scratch / "sound.wav";
        test_support::run_command("sox -n -r 8000 -c " + std::to_string(c.channels) + " " +
                                  c.encoding + " '" + path + "' synth 0.5 sine 440 vol 0.9 2>&1");
        std::string bytes = test_support::read_text(path);
        ASSERT_GT(bytes.size(), 44u);
        if (c.edit == Edit::kOddChunkBeforeData) {
            ASSERT_NO_FATAL_FAILURE(insert_odd_chunk(bytes));
        }
        if (c.edit == Edit::kCutInHalf) bytes.resize(44 + (bytes.size() - 44) / 2);
        if (std::string(c.encoding) == "-b 24") {
            EXPECT_EQ(bytes.compare(20, 2, "\xFE\xFF"), 0);
        }
        test_support::write_text(path, bytes);

        const std::vector<float> expected = sox_samples(path);
        ASSERT_FALSE(expected.empty());
        const auto sound = wav_tracks::read_wav(path);
        ASSERT_TRUE(sound) << sound.error();
        EXPECT_EQ(sound->channels, c.channels);
        EXPECT_EQ(sound->sample_rate, 8000u);
        ASSERT_EQ(sound->samples.size(), expected.size());
        for (std::size_t n = 0; n < expected.size(); ++n)
            ASSERT_NEAR(sound->samples[n], expected[n], 1e-6) << "sample " << n;
        EXPECT_EQ(wav_tracks::wav_duration_ms(path),
                  static_cast<std::int64_t>(expected.size() / c.channels * 1000 / 8000));
    }
}

TEST(WavFile, RefusesFilesThatAreNoWavFiles) {
    const test_support::ScratchDirectory scratch;
    const std::string aiff = scratch / "sound.aiff";
    test_support::run_command("sox -n -r 8000 -c 1 '" + aiff + "' synth 0.1 sine 440 2>&1");
    const std::string text = scratch / "text.wav";
    test_support::write_text(text, "no sound in here\n");
    // A RIFF WAVE header of sox's, cut after its "fmt " chunk: no "data" chunk.
    const std::string headless = scratch / "headless.wav";
    test_support::run_command("sox -n -r 8000 -c 1 -b 16 '" + headless +
                              "' synth 0.1 sine 440 2>&1");
    test_support::write_text(headless, test_support::read_text(headless).substr(0, 36));
    for (const std::string& path : {aiff, text, headless, scratch / "missing.wav"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(wav_tracks::wav_duration_ms(path), std::nullopt);
        const auto sound = wav_tracks::read_wav(path);
        ASSERT_FALSE(sound);
        EXPECT_TRUE(sound.error().starts_with(path + " is no WAV file: ")) << sound.error();
    }
    EXPECT_NE(wav_tracks::read_wav(aiff).error().find("AIFF"), std::string::npos);
}

TEST(WavFile, AWrittenFileIsWholeForSoxAfterEveryWrite) {
    const test_support::ScratchDirectory scratch;
    const std::string path = scratch / "out.wav";
    wav_tracks::WavWriter writer;
    ASSERT_TRUE(writer.open(path, 2, 48000));
    EXPECT_EQ(sox_info("-s", path), "0\n");
    std::vector<float> written;
    for (int block = 1; block <= 3; ++block) {
        std::vector<float> samples(2 * 480);
        for (std::size_t n = 0; n < samples.size(); ++n)
            samples[n] = static_cast<float>(written.size() + n) / 4096.0f;
        writer.write(samples.data(), 480);
        written.insert(written.end(), samples.begin(), samples.end());
        EXPECT_EQ(sox_info("-s", path), std::to_string(480 * block) + "\n");
        EXPECT_EQ(sox_samples(path), written);
    }
    EXPECT_EQ(sox_info("-e", path), "Floating Point PCM\n");
    EXPECT_EQ(sox_info("-b", path), "32\n");
    EXPECT_EQ(sox_info("-r", path), "48000\n");
    EXPECT_EQ(sox_info("-c", path), "2\n");
    // Opened again, the file starts anew.
    ASSERT_TRUE(writer.open(path, 1, 8000));
    writer.close();
    EXPECT_EQ(sox_info("-s", path), "0\n");
    EXPECT_EQ(wav_tracks::read_wav(path)->samples.size(), 0u);
    EXPECT_FALSE(writer.open(scratch / "no-such-folder/out.wav", 1, 8000));
}

}  // namespace
