/*
 * Plays tracks against the clock alone: no samples are handled here, and the WAV file is consulted
 * just for its duration. A track's position is derived from a base position, the time that base
 * was taken and the speed, so pause, seek, speed changes and loops work by moving the base. The
 * track's thread and the callers share the map and the track state under lock_, while listener
 * calls and joins happen outside it. A track ends either through stop, which takes it from the map
 * and joins its thread, or through let_go when it ran out by itself.
 */
#include "wav_tracks/track_player.hpp"

#include <algorithm>

#include "wav_tracks/wav_file.hpp"

namespace wav_tracks {

namespace {

constexpr auto kProgressInterval = std::chrono::milliseconds(100);

}  // namespace

TrackPlayer::TrackPlayer(Listener& listener) : listener_(listener) {}

TrackPlayer::~TrackPlayer() { stop_all(); }

std::int64_t TrackPlayer::position_of(const Track& track, Clock::time_point now) {
    // While paused, `since` is stale and ignored; the base alone is the position.
    if (track.paused) return track.position_ms;
    const auto played = std::chrono::duration<double, std::milli>(now - track.since).count();
    // With a base of 1000 ms, speed 2 and 250 ms elapsed, this gives 1500, or end_ms if that is
    // smaller.
    return std::min(track.end_ms,
                    track.position_ms + static_cast<std::int64_t>(played * track.speed));
}

TrackPlayer::Track* TrackPlayer::find(std::int32_t id) {
    const auto found = tracks_.find(id);
    if (found == tracks_.end() || found->second->stopping) return nullptr;
    return found->second.get();
}

bool TrackPlayer::start(std::int32_t id, const std::string& path, Range range) {
    // Must come before lock_ is taken, since stop locks it too and may wait for the old thread.
    stop(id);
    auto track = std::make_shared<Track>();
    const std::optional<std::int64_t> duration = wav_duration_ms(path);
    if (duration) {
        // For a 3000 ms file, a range of 4000 to 5000 becomes 3000 to 3000, which completes at the
        // first wake-up.
        track->end_ms = range.end_ms > 0 ? std::min(range.end_ms, *duration) : *duration;
        track->start_ms = std::clamp<std::int64_t>(range.start_ms, 0, track->end_ms);
        track->position_ms = track->start_ms;
        track->loops_left = std::max(range.loops, 0);
    } else {
        track->end_ms = -1;
    }
    // Held until the map has the track: the new thread may run at once, but its let_go then waits
    // and finds both the entry and the assigned `player`.
    std::lock_guard guard(lock_);
    track->since = Clock::now();
    track->player = std::thread([this, id, track] { play(id, track); });
    tracks_[id] = std::move(track);
    return duration.has_value();
}

void TrackPlayer::play(std::int32_t id, std::shared_ptr<Track> track) {
    if (track->end_ms < 0) {
        listener_.track_started(id, false);
        let_go(id, track);
        return;
    }
    listener_.track_started(id, true);
    for (;;) {
        std::int64_t position = 0;
        bool complete = false;
        bool paused = false;
        {
            std::unique_lock guard(lock_);
            // One wait serves as progress timer and stop signal; the predicate keeps wake-ups
            // meant for other tracks from cutting the interval short.
            wake_.wait_for(guard, kProgressInterval, [&] { return track->stopping; });
            // No let_go here: the stop that set the flag has already erased the entry and deals
            // with the thread.
            if (track->stopping) return;
            const auto now = Clock::now();
            position = position_of(*track, now);
            if (position >= track->end_ms && track->loops_left > 0) {
                --track->loops_left;
                track->position_ms = track->start_ms;
                track->since = now;
                position = track->start_ms;
            } else if (position >= track->end_ms) {
                complete = true;
                // From here find and ids treat the track as ended, though it stays in the map
                // until its completion is reported, so that stop can still join it.
                track->stopping = true;
            }
            paused = track->paused;
        }
        if (complete) {
            listener_.track_completed(id);
            let_go(id, track);
            return;
        }
        // Reported without lock_, so the listener may call back into the player. end_ms needs no
        // lock, as it never changes once the thread runs.
        if (!paused) listener_.track_progress(id, position, track->end_ms);
    }
}

void TrackPlayer::let_go(std::int32_t id, const std::shared_ptr<Track>& track) {
    std::lock_guard guard(lock_);
    const auto found = tracks_.find(id);
    // A stop that took the track already joins its thread; otherwise nothing would, so the
    // thread, which only returns after this, goes free.
    if (found != tracks_.end() && found->second == track) {
        track->player.detach();
        tracks_.erase(found);
    }
}

bool TrackPlayer::stop(std::int32_t id) {
    std::shared_ptr<Track> track;
    bool was_playing = false;
    {
        std::lock_guard guard(lock_);
        const auto found = tracks_.find(id);
        if (found == tracks_.end()) return false;
        track = std::move(found->second);
        tracks_.erase(found);
        // False for a track already completing, yet its thread is still joined below.
        was_playing = !track->stopping;
        track->stopping = true;
    }
    // All tracks wait on the same condition, so waking just one could miss the thread concerned.
    wake_.notify_all();
    if (track->player.get_id() == std::this_thread::get_id())
        track->player.detach();  // stopped from its own report: it returns right after
    else if (track->player.joinable())
        track->player.join();
    return was_playing;
}

void TrackPlayer::stop_all() {
    // Every track of the map, those that are reporting their completion too: a stop joins their
    // threads, so that none is left reporting to a listener or player that is gone.
    std::vector<std::int32_t> all;
    {
        std::lock_guard guard(lock_);
        for (const auto& entry : tracks_) all.push_back(entry.first);
    }
    // stop erases from the map and locks for itself, hence the copied ids; one that has ended
    // meanwhile is simply not found.
    for (const std::int32_t id : all) stop(id);
}

std::vector<std::int32_t> TrackPlayer::ids() {
    std::lock_guard guard(lock_);
    std::vector<std::int32_t> out;
    for (const auto& [id, track] : tracks_)
        if (!track->stopping) out.push_back(id);
    return out;
}

bool TrackPlayer::pause(std::int32_t id) {
    std::lock_guard guard(lock_);
    Track* track = find(id);
    if (!track || track->paused) return false;
    // Freezes the time played so far into the base before the flag makes position_of ignore the
    // clock.
    track->position_ms = position_of(*track, Clock::now());
    track->paused = true;
    return true;
}

bool TrackPlayer::resume(std::int32_t id) {
    std::lock_guard guard(lock_);
    Track* track = find(id);
    if (!track || !track->paused) return false;
    track->since = Clock::now();
    track->paused = false;
    return true;
}

bool TrackPlayer::seek(std::int64_t position_ms, std::int32_t id) {
    std::lock_guard guard(lock_);
    Track* track = find(id);
    if (!track || track->end_ms < 0) return false;
    track->position_ms = std::clamp<std::int64_t>(position_ms, track->start_ms, track->end_ms);
    track->since = Clock::now();
    return true;
}

bool TrackPlayer::set_speed(std::int32_t id, float speed) {
    std::lock_guard guard(lock_);
    Track* track = find(id);
    // Written as a negation so that NaN is refused along with zero and negative speeds.
    if (!track || !(speed > 0.0F)) return false;
    const auto now = Clock::now();
    // Without a new base, the time already played would be recounted at the new speed: 1000 ms at
    // speed 1 would jump to 2000 on switching to 2.
    track->position_ms = position_of(*track, now);
    track->since = now;
    track->speed = speed;
    return true;
}

std::int64_t TrackPlayer::position_ms(std::int32_t id) {
    std::lock_guard guard(lock_);
    const Track* track = find(id);
    if (!track || track->end_ms < 0) return -1;
    return position_of(*track, Clock::now());
}

}  // namespace wav_tracks
