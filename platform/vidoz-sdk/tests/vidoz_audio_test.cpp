// The stand-in engine's effects and music mixing: WAV files made by the test play in real time,
// report their end on the engine's event thread, and refuse what the vendor's engine refuses.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "silent_wav.hpp"
#include "vidoz_sdk/vidoz_rtc_engine.hpp"
#include "vidoz_sdk/vidoz_standin_probe.hpp"

namespace {

using namespace std::chrono_literals;
using namespace vidoz;
using namespace vidoz::rtc;

// Collects the engine's reports together with the thread each came on. The engine calls it from
// its event thread while the test reads, so both sides go through lock_.
class AudioEvents : public IRtcEngineEventHandler {
  public:
    void onAudioEffectFinished(int soundId) override { add("effect " + std::to_string(soundId)); }
    void onAudioMixingFinished() override { add("mixing"); }

    // Waits for the event; the thread it came on.
    std::optional<std::thread::id> wait_for(const std::string& event) {
        std::unique_lock guard(lock_);
        std::optional<std::thread::id> thread;
        // The condition is tested before the first wait, so an event that came earlier is found at
        // once. If one came several times, the thread of the latest is returned; after 10 seconds
        // without it the result is empty.
        changed_.wait_for(guard, 10s, [&] {
            for (std::size_t n = 0; n < events_.size(); ++n)
                if (events_[n] == event) thread = threads_[n];
            return thread.has_value();
        });
        return thread;
    }
    // Returns a copy, so the test can compare it without holding the lock.
    std::vector<std::string> events() {
        std::lock_guard guard(lock_);
        return events_;
    }

  private:
    // Both lists grow under one hold of the lock, which keeps events_[n] and threads_[n] about the
    // same event.
    void add(std::string event) {
        std::lock_guard guard(lock_);
        events_.push_back(std::move(event));
        threads_.push_back(std::this_thread::get_id());
        changed_.notify_all();
    }
    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<std::string> events_;
    std::vector<std::thread::id> threads_;
};

class VidozAudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's files.
        directory_ =
            std::filesystem::temp_directory_path() / ("vidoz-audio-" + std::to_string(::getpid()));
        std::filesystem::create_directories(directory_);
        short_wav = (directory_ / "short.wav").string();
        long_wav = (directory_ / "long.wav").string();
        // The short file lasts 300 ms, so a test can wait for its end. The long one lasts a minute
        // and does not end by itself while a test is looking at it.
        ASSERT_TRUE(wav_tracks::test::write_silent_wav(short_wav, 300));
        ASSERT_TRUE(wav_tracks::test::write_silent_wav(long_wav, 60'000));
        engine = createVidozRtcEngine();
        RtcEngineContext context;
        context.appId = "app-1";
        // The handler is a member of the fixture, so it outlives the engine, which TearDown
        // releases.
        context.eventHandler = &events;
        ASSERT_EQ(engine->initialize(context), 0);
    }
    // Releases the engine before its files are removed. Some tests have already released it, so a
    // second release has to be harmless.
    void TearDown() override {
        IRtcEngine::release(true);
        std::filesystem::remove_all(directory_);
    }

    std::filesystem::path directory_;
    std::string short_wav;
    std::string long_wav;
    AudioEvents events;
    IRtcEngine* engine = nullptr;
};

TEST_F(VidozAudioTest, EffectsPlayTheirFilesInRealTimeAndReportTheirEnd) {
    EXPECT_EQ(engine->getEffectDuration(short_wav.c_str()), 300);
    EXPECT_EQ(engine->getEffectDuration((short_wav + ".missing").c_str()), -ERR_INVALID_ARGUMENT);
    // An effect that was never loaded and one that is only preloaded give the same code: a
    // position exists only while the effect plays.
    EXPECT_EQ(engine->getEffectCurrentPosition(3), -ERR_NOT_READY);
    ASSERT_EQ(engine->preloadEffect(3, short_wav.c_str(), 0), 0);
    EXPECT_EQ(engine->getEffectCurrentPosition(3), -ERR_NOT_READY) << "preloaded, not playing";
    // The short effect may be over before a loaded machine asks for its position: the long one
    // below shows the position while playing.
    ASSERT_EQ(engine->playEffect(3, short_wav.c_str(), 0, 1.0, 0.0, 80, false, 0), 0);
    // The effect may already be over here, so this also relies on the volume staying known after
    // the end.
    EXPECT_EQ(engine->getVolumeOfEffect(3), 80);
    const auto finished_on = events.wait_for("effect 3");
    ASSERT_TRUE(finished_on.has_value());
    // Shows that the report comes on a thread other than the one that called playEffect.
    EXPECT_NE(*finished_on, std::this_thread::get_id());
    EXPECT_EQ(engine->getEffectCurrentPosition(3), -ERR_NOT_READY);
    // An effect that has ended can no longer be paused, just as it has no position.
    EXPECT_EQ(engine->pauseEffect(3), -ERR_NOT_READY);

    // A paused effect keeps its position and still counts as playing; a stopped one reports
    // no end.
    ASSERT_EQ(engine->playEffect(4, long_wav.c_str(), -1, 1.0, 0.0, 100, true, 1500), 0);
    // Playback began at 1500 ms and time has gone on since, so only a lower bound can be expected.
    EXPECT_GE(engine->getEffectCurrentPosition(4), 1500);
    ASSERT_EQ(engine->pauseEffect(4), 0);
    const int paused_at = engine->getEffectCurrentPosition(4);
    EXPECT_GE(paused_at, 1500);
    // Two readings agree exactly because a paused effect's clock stands still.
    EXPECT_EQ(engine->getEffectCurrentPosition(4), paused_at);
    ASSERT_EQ(engine->setEffectPosition(4, 20'000), 0);
    // The effect is still paused, so the new position can be compared exactly; after resumeEffect
    // it would already have moved on.
    EXPECT_EQ(engine->getEffectCurrentPosition(4), 20'000);
    EXPECT_EQ(engine->resumeEffect(4), 0);
    EXPECT_EQ(engine->stopEffect(4), 0);
    EXPECT_EQ(engine->getEffectCurrentPosition(4), -ERR_NOT_READY);
    EXPECT_EQ(engine->stopEffect(4), 0) << "stopping a silent effect is no error";
    // Another short effect's end arrives after anything the stopped one could have reported.
    ASSERT_EQ(engine->playEffect(5, short_wav.c_str(), 0, 1.0, 0.0, 100, false, 0), 0);
    ASSERT_TRUE(events.wait_for("effect 5").has_value());
    // Comparing the whole list proves that effect 4 reported nothing and that 3 and 5 each
    // reported once.
    EXPECT_EQ(events.events(), (std::vector<std::string>{"effect 3", "effect 5"}));
}

// Checks refusals first on an initialized engine, then on a fresh one that was never initialized.
TEST_F(VidozAudioTest, EffectsRefuseWhatTheVendorEngineRefuses) {
    const std::string missing = short_wav + ".missing";
    // The engine calls run while this table is being filled, from top to bottom. The order of rows
    // matters: the read that expects 30 must follow the row that sets 30, and the refused 101
    // comes before both.
    const struct {
        const char* what;
        int code;
        int expected;
    } cases[] = {
        {"preload missing", engine->preloadEffect(1, missing.c_str(), 0), -ERR_INVALID_ARGUMENT},
        {"play missing", engine->playEffect(1, missing.c_str(), 0, 1.0, 0.0, 100, false, 0),
         -ERR_INVALID_ARGUMENT},
        {"gain 101", engine->playEffect(1, long_wav.c_str(), 0, 1.0, 0.0, 101, false, 0),
         -ERR_INVALID_ARGUMENT},
        {"pitch 3", engine->playEffect(1, long_wav.c_str(), 0, 3.0, 0.0, 100, false, 0),
         -ERR_INVALID_ARGUMENT},
        {"pan 2", engine->playEffect(1, long_wav.c_str(), 0, 1.0, 2.0, 100, false, 0),
         -ERR_INVALID_ARGUMENT},
        {"loop -2", engine->playEffect(1, long_wav.c_str(), -2, 1.0, 0.0, 100, false, 0),
         -ERR_INVALID_ARGUMENT},
        {"volume of unknown", engine->setVolumeOfEffect(9, 50), -ERR_NOT_READY},
        {"volume of unknown read", engine->getVolumeOfEffect(9), -ERR_NOT_READY},
        {"all volume 101", engine->setEffectsVolume(101), -ERR_INVALID_ARGUMENT},
        {"all volume 30", engine->setEffectsVolume(30), 0},
        {"all volume read", engine->getEffectsVolume(), 30},
        {"resume unknown", engine->resumeEffect(9), -ERR_NOT_READY},
        {"position of unknown", engine->setEffectPosition(9, 10), -ERR_NOT_READY},
        {"relay pause", engine->pauseAllChannelMediaRelay(), -ERR_NOT_READY},
        {"relay resume", engine->resumeAllChannelMediaRelay(), -ERR_NOT_READY},
        {"unload unknown", engine->unloadEffect(9), 0},
        {"unload all", engine->unloadAllEffects(), 0},
    };
    // Only compares the stored results. A failure names its row and does not stop the others from
    // being checked.
    for (const auto& c : cases) {
        EXPECT_EQ(c.code, c.expected) << c.what;
    }
    // The first engine must go before a fresh one is made. The file is valid and so are the
    // arguments, so the refusals can come only from the missing initialize. TearDown releases the
    // fresh engine.
    IRtcEngine::release(true);
    IRtcEngine* fresh = createVidozRtcEngine();
    EXPECT_EQ(fresh->playEffect(1, long_wav.c_str(), 0, 1.0, 0.0, 100, false, 0),
              -ERR_NOT_INITIALIZED);
    EXPECT_EQ(fresh->startAudioMixing(long_wav.c_str(), false, 1), -ERR_NOT_INITIALIZED);
}

TEST_F(VidozAudioTest, MixingPlaysOneFileItsCyclesAndIsControlledWhileItPlays) {
    EXPECT_EQ(engine->startAudioMixing((short_wav + ".missing").c_str(), false, 1),
              -ERR_INVALID_ARGUMENT);
    // A cycle count of 0 is refused, while -1 is accepted further down.
    EXPECT_EQ(engine->startAudioMixing(short_wav.c_str(), false, 0), -ERR_INVALID_ARGUMENT);
    // With nothing mixing, pause and stop both give -ERR_NOT_READY.
    EXPECT_EQ(engine->pauseAudioMixing(), -ERR_NOT_READY);
    EXPECT_EQ(engine->stopAudioMixing(), -ERR_NOT_READY);
    ASSERT_EQ(engine->startAudioMixing(short_wav.c_str(), true, 2, 100), 0);
    // Two cycles of a 300 ms file last about 600 ms at most, well inside the 10 seconds that
    // wait_for allows.
    const auto finished_on = events.wait_for("mixing");
    ASSERT_TRUE(finished_on.has_value());
    EXPECT_NE(*finished_on, std::this_thread::get_id());
    // Once the file has played out, mixing counts as over and cannot be resumed.
    EXPECT_EQ(engine->resumeAudioMixing(), -ERR_NOT_READY);
    ASSERT_EQ(engine->startAudioMixing(long_wav.c_str(), false, -1), 0);
    EXPECT_EQ(engine->pauseAudioMixing(), 0);
    EXPECT_EQ(engine->resumeAudioMixing(), 0);
    EXPECT_EQ(engine->stopAudioMixing(), 0);
    // A second stop is an error here, unlike stopEffect, which gives 0 for a silent effect.
    EXPECT_EQ(engine->stopAudioMixing(), -ERR_NOT_READY);
    // Released while mixing and playing: release stops both and nothing is reported.
    ASSERT_EQ(engine->startAudioMixing(long_wav.c_str(), false, 1), 0);
    ASSERT_EQ(engine->playEffect(2, long_wav.c_str(), 0, 1.0, 0.0, 100, false, 0), 0);
    IRtcEngine::release(true);
    // The single entry comes from the short file. Neither the stopped mixing nor the mixing and
    // effect cut off by release added one. Reading after the release is fine because the fixture
    // owns events.
    EXPECT_EQ(events.events(), (std::vector<std::string>{"mixing"}));
}

}  // namespace
