// Remote users' video on the engine's joined channels: a render thread per sending user, started
// and stopped through the probe or named by VIDOZ_STANDIN_REMOTE_VIDEO_USERS, and ended when the
// last join of the channel leaves.

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "call_log.hpp"
#include "option_text.hpp"
#include "rtc_engine_impl.hpp"
#include "vidoz_sdk/vidoz_standin_probe.hpp"

namespace vidoz::standin {

namespace {

// Shared by the probe's start and the configured start, so both write the same form: channel "a",
// uid 7 at 320 by 240 gives "remote video start channel=a uid=7 size=320x240".
std::string remote_video_start_line(const std::string& channel, uid_t uid, int width, int height) {
    return fmt::format("remote video start channel={} uid={} size={}x{}", channel, uid, width,
                       height);
}

}  // namespace

// The checks run in a fixed order: engine, joined channel, size, then duplicate. A 5000 wide video
// on a channel that is not joined therefore gives -ERR_NOT_READY, not -ERR_INVALID_ARGUMENT. A
// side of 4096 is still accepted.
int RtcEngineImpl::start_remote_video(const std::string& channel, uid_t uid, int width,
                                      int height) {
    std::lock_guard guard(lock_);
    const std::string line = remote_video_start_line(channel, uid, width, height);
    if (const int code = check_ready()) return record(line, code);
    if (!channel_joined(channel)) return record(line, -ERR_NOT_READY);
    if (width <= 0 || height <= 0 || width > 4096 || height > 4096)
        return record(line, -ERR_INVALID_ARGUMENT);
    const ChannelKey key{channel, uid};
    // One user has at most one video per channel. A second start is refused and the running video
    // keeps its size; it must be stopped first to change it.
    if (remote_videos_.contains(key)) return record(line, -ERR_REFUSED);
    add_remote_video(key, width, height);
    return record(line, 0);
}

// Takes no lock, so the caller must hold lock_. The caller must also have found the key absent,
// since emplace keeps an existing entry. The callback holds its own copies of key and size because
// it runs after this call has returned.
void RtcEngineImpl::add_remote_video(const ChannelKey& key, int width, int height) {
    remote_videos_.emplace(
        key, std::make_unique<CaptureThread>([this, key, width, height](std::uint32_t number) {
            sink_.deliver_render(key.first, key.second, width, height, number);
        }));
}

int RtcEngineImpl::stop_remote_video(const std::string& channel, uid_t uid) {
    // Locals are destroyed in reverse order, so this must stay declared above the guard.
    std::unique_ptr<CaptureThread> ended;  // ended after the lock is left
    std::lock_guard guard(lock_);
    const std::string line = fmt::format("remote video stop channel={} uid={}", channel, uid);
    const auto found = remote_videos_.find(ChannelKey{channel, uid});
    if (found == remote_videos_.end()) return record(line, -ERR_NOT_READY);
    ended = std::move(found->second);
    remote_videos_.erase(found);
    return record(line, 0);
}

// Must be called once the leave has been taken out of the join records, or channel_joined still
// holds and nothing is taken. The threads are moved to the caller's vector and not ended here, so
// the caller decides when they end.
void RtcEngineImpl::take_remote_videos(const std::string& channel,
                                       std::vector<std::unique_ptr<CaptureThread>>& ended) {
    // A channel joined twice (main and additional) keeps its users until the last leave.
    if (channel_joined(channel)) return;
    for (auto it = remote_videos_.begin(); it != remote_videos_.end();) {
        if (it->first.first != channel) {
            ++it;
            continue;
        }
        ended.push_back(std::move(it->second));
        // The moved-from pointer is null, so erasing the entry ends no thread. erase returns the
        // next entry, which keeps the loop valid.
        it = remote_videos_.erase(it);
    }
}

// Reads a comma-separated list of uids and skips what is not a whole number. With "7,x,,9" the
// items are "7", "x", "" and "9", and users 7 and 9 start. Takes no lock itself, so lock_ must be
// held by the caller.
void RtcEngineImpl::start_configured_remote_videos(const std::string& channel) {
    const char* users = std::getenv("VIDOZ_STANDIN_REMOTE_VIDEO_USERS");
    if (!users) return;
    std::string_view rest(users);
    while (!rest.empty()) {
        const std::string_view item = rest.substr(0, rest.find(','));
        // The last item has no comma after it, so its size plus one would go past the end; min
        // stops at what is left.
        rest.remove_prefix(std::min(rest.size(), item.size() + 1));
        uid_t uid = 0;
        const auto [end, failed] = std::from_chars(item.data(), item.data() + item.size(), uid);
        // The end test refuses items with trailing text such as "7x", which from_chars alone would
        // read as 7. Numbers too large for uid_t are skipped too.
        if (failed != std::errc{} || end != item.data() + item.size()) continue;
        const ChannelKey key{channel, uid};
        if (remote_videos_.contains(key)) continue;
        add_remote_video(key, 320, 240);
        record(remote_video_start_line(channel, uid, 320, 240), 0);
    }
}

int start_remote_video(const char* channel, uid_t uid, int width, int height) {
    const auto engine = RtcEngineImpl::live();
    return engine ? engine->start_remote_video(text_of(channel), uid, width, height)
                  : -ERR_NOT_INITIALIZED;
}

int stop_remote_video(const char* channel, uid_t uid) {
    const auto engine = RtcEngineImpl::live();
    return engine ? engine->stop_remote_video(text_of(channel), uid) : -ERR_NOT_INITIALIZED;
}

}  // namespace vidoz::standin
