#include "vidoz_rtc_event_handler.hpp"

#include <fmt/format.h>

#include "vidoz_logger.hpp"
#include "vidoz_rtc_engine.hpp"

namespace vidoz_adapter {

namespace {
const char* text_of(const char* text) { return text ? text : ""; }
}  // namespace

void VidozRtcEventHandler::onJoinChannelSuccess(const char* channel, vidoz::uid_t uid,
                                                int elapsed) {
    VidozLogger::print_vidoz_log_string_info(fmt::format(
        "onJoinChannelSuccess engine: 0x{:X}, flag: {}, channel: {}, uid: {}, elapsed: {}",
        m_engine->handle(), m_flag, text_of(channel), uid, elapsed));
}

void VidozRtcEventHandler::onJoinChannelSuccess(const vidoz::rtc::RtcConnection& connection,
                                                int elapsed) {
    onJoinChannelSuccess(connection.channelId, connection.localUid, elapsed);
}

void VidozRtcEventHandler::onLeaveChannel(const vidoz::rtc::RtcStats& stats) {
    VidozLogger::print_vidoz_log_string_info(
        fmt::format("onLeaveChannel engine: 0x{:X}, flag: {}, duration: {}", m_engine->handle(),
                    m_flag, stats.duration));
}

void VidozRtcEventHandler::onLeaveChannel(const vidoz::rtc::RtcConnection& connection,
                                          const vidoz::rtc::RtcStats& stats) {
    VidozLogger::print_vidoz_log_string_info(
        fmt::format("onLeaveChannel engine: 0x{:X}, flag: {}, channel: {}, uid: {}, duration: {}",
                    m_engine->handle(), m_flag, text_of(connection.channelId), connection.localUid,
                    stats.duration));
}

void VidozRtcEventHandler::onError(int err, const char* message) {
    VidozLogger::print_vidoz_log_string_error(
        fmt::format("onError engine: 0x{:X}, flag: {}, err: {}, {}", m_engine->handle(), m_flag,
                    err, text_of(message)));
}

}  // namespace vidoz_adapter
