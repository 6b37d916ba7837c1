#include "wav_tracks/track_player.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <thread>

#include "silent_wav.hpp"

namespace {

using namespace std::chrono_literals;

// Holds each completion report for a while, so that the player can be destroyed during one.
class SlowCompletion final : public wav_tracks::TrackPlayer::Listener {
  public:
    void track_started(std::int32_t, bool) override {}
    void track_progress(std::int32_t, std::int64_t, std::int64_t) override {}
    void track_completed(std::int32_t) override {
        entered.set_value();
        std::this_thread::sleep_for(300ms);
        left = true;
    }

    std::promise<void> entered;
    std::atomic<bool> left{false};
};

TEST(TrackPlayerTest, DestroyingThePlayerWaitsForACompletionBeingReported) {
    const auto directory =
        std::filesystem::temp_directory_path() / ("wav-tracks-" + std::to_string(::getpid()));
    std::filesystem::create_directories(directory);
    const std::string wav = (directory / "short.wav").string();
    ASSERT_TRUE(wav_tracks::test::write_silent_wav(wav, 50));

    SlowCompletion listener;
    auto player = std::make_unique<wav_tracks::TrackPlayer>(listener);
    ASSERT_TRUE(player->start(1, wav, {}));
    ASSERT_EQ(listener.entered.get_future().wait_for(10s), std::future_status::ready);
    // The completing track no longer plays, yet its thread still reports: the player's end
    // must wait for it rather than leave it to run on a player that is gone.
    EXPECT_TRUE(player->ids().empty());
    player.reset();
    EXPECT_TRUE(listener.left);
    std::filesystem::remove_all(directory);
}

}  // namespace
