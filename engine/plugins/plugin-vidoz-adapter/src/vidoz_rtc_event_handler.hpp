#pragma once
// The engine's SDK callbacks. The main handler (flag 0) is the one given to the engine; the
// second (flag 1) lives with the engine but is not handed to the SDK. Both log what they hear.

#include <cstdint>

#include "vidoz_sdk/vidoz_event_handler.hpp"

namespace vidoz_adapter {

class VidozRtcEngine;

class VidozRtcEventHandler final : public vidoz::rtc::IRtcEngineEventHandlerEx {
  public:
    VidozRtcEventHandler(VidozRtcEngine* engine, std::int32_t flag)
        : m_engine(engine), m_flag(flag) {}

    void onJoinChannelSuccess(const char* channel, vidoz::uid_t uid, int elapsed) override;
    void onJoinChannelSuccess(const vidoz::rtc::RtcConnection& connection, int elapsed) override;
    void onLeaveChannel(const vidoz::rtc::RtcStats& stats) override;
    void onLeaveChannel(const vidoz::rtc::RtcConnection& connection,
                        const vidoz::rtc::RtcStats& stats) override;
    void onError(int err, const char* message) override;

  private:
    VidozRtcEngine* m_engine;
    std::int32_t m_flag;
};

}  // namespace vidoz_adapter
