// The engine's seats with the channel service (VIDOZ_CHANNEL_SERVICE_DIR): a joined channel's
// presence there, opened after the join was posted and taken out at the leave, and the primary
// camera's frames sent to every seated channel.

#include <fmt/format.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "call_log.hpp"
#include "option_text.hpp"
#include "rtc_engine_impl.hpp"

namespace vidoz::standin {

bool RtcEngineImpl::enter_channel_service(const rtc::RtcConnection& connection,
                                          rtc::IRtcEngineEventHandler* handler, bool main_channel) {
    const char* directory = std::getenv("VIDOZ_CHANNEL_SERVICE_DIR");
    if (!directory || !*directory) return true;
    auto presence = std::make_shared<ChannelPresence>(events_, sink_, connection.channelId,
                                                      connection.localUid, handler, main_channel);
    if (const std::string failure = presence->join(directory); !failure.empty()) {
        CallLog::instance().append(fmt::format("channel service join failed connection={}: {}",
                                               connection_text(connection), failure));
        return false;
    }
    std::lock_guard guard(presences_lock_);
    presences_[ChannelKey{connection.channelId, connection.localUid}] = std::move(presence);
    return true;
}

void RtcEngineImpl::open_channel_presence(const ChannelKey& key) {
    std::lock_guard guard(presences_lock_);
    if (const auto found = presences_.find(key); found != presences_.end()) found->second->open();
}

void RtcEngineImpl::take_channel_presence(const ChannelKey& key, LeavingPresences& left) {
    std::lock_guard guard(presences_lock_);
    const auto found = presences_.find(key);
    if (found == presences_.end()) return;
    found->second->mute();
    left.presences.push_back(std::move(found->second));
    presences_.erase(found);
}

std::vector<std::shared_ptr<ChannelPresence>> RtcEngineImpl::seated_channels() {
    std::lock_guard guard(presences_lock_);
    std::vector<std::shared_ptr<ChannelPresence>> channels;
    for (const auto& [key, presence] : presences_) channels.push_back(presence);
    return channels;
}

void RtcEngineImpl::share_camera_frame(media::VIDEO_SOURCE_TYPE source,
                                       const media::base::VideoFrame& frame) {
    if (source != media::VIDEO_SOURCE_CAMERA_PRIMARY) return;
    for (const auto& presence : seated_channels()) presence->send_frame(frame);
}

void RtcEngineImpl::stop_channel_video() {
    for (const auto& presence : seated_channels()) presence->stop_video();
}

}  // namespace vidoz::standin
