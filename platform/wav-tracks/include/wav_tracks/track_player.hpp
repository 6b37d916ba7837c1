#pragma once
// Sound tracks played from WAV files in real time: each track of an id plays on a thread of its
// own from its start to its end (and again for each loop left), moved by pause, resume, seek and
// speed, reports its start, its progress every 100 ms and its completion to the listener on its
// thread, and ends by itself. A file that is missing or no PCM WAV starts a track that reports
// an unreadable start and ends at once.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace wav_tracks {

class TrackPlayer {
  public:
    // Called on the track's thread; a report may stop its own track.
    class Listener {
      public:
        virtual void track_started(std::int32_t id, bool readable) = 0;
        virtual void track_progress(std::int32_t id, std::int64_t position_ms,
                                    std::int64_t end_ms) = 0;
        virtual void track_completed(std::int32_t id) = 0;

      protected:
        ~Listener() = default;
    };

    // Milliseconds into the file: `end_ms` 0 or beyond the file is the file's end; `loops` is
    // how often the range plays again after the first time.
    struct Range {
        std::int64_t start_ms = 0;
        std::int64_t end_ms = 0;
        std::int32_t loops = 0;
    };

    explicit TrackPlayer(Listener& listener);
    // Stops every track: nothing is reported afterwards.
    ~TrackPlayer();
    TrackPlayer(const TrackPlayer&) = delete;
    TrackPlayer& operator=(const TrackPlayer&) = delete;

    // Starts a track in place of the one of that id; false when the file is unreadable.
    bool start(std::int32_t id, const std::string& path, Range range);
    // Each false when no track of that id plays (and, for pause and resume, when it already is
    // paused or playing).
    bool stop(std::int32_t id);
    bool pause(std::int32_t id);
    bool resume(std::int32_t id);
    bool seek(std::int64_t position_ms, std::int32_t id);
    bool set_speed(std::int32_t id, float speed);
    // The position in milliseconds; -1 when no readable track of that id plays.
    std::int64_t position_ms(std::int32_t id);
    // The ids of the tracks that play, paused ones included.
    std::vector<std::int32_t> ids();
    // Stops every track and waits for the threads of those that still report, their completion
    // included.
    void stop_all();

  private:
    using Clock = std::chrono::steady_clock;
    struct Track {
        std::int64_t start_ms = 0;
        std::int64_t end_ms = 0;  // -1 for an unreadable file
        std::int32_t loops_left = 0;
        std::int64_t position_ms = 0;  // at `since`, while playing
        Clock::time_point since;
        bool paused = false;
        bool stopping = false;
        float speed = 1.0F;
        std::thread player;
    };
    // The position now; call under lock_.
    static std::int64_t position_of(const Track& track, Clock::time_point now);
    void play(std::int32_t id, std::shared_ptr<Track> track);
    // A track that ended by itself leaves the map and lets its thread go, so that none is left
    // unjoined while the player lives on.
    void let_go(std::int32_t id, const std::shared_ptr<Track>& track);
    // The playing track of that id, else null; call under lock_.
    Track* find(std::int32_t id);

    Listener& listener_;
    std::mutex lock_;
    std::condition_variable wake_;
    std::map<std::int32_t, std::shared_ptr<Track>> tracks_;
};

}  // namespace wav_tracks
