#pragma once
// What commands 15 (video) and 16 (audio) share: the engine calls of one media kind and the
// switch that the request's case selects.

#include <cstdint>
#include <optional>
#include <string>

#include "vidoz_rtc_engine.hpp"

namespace vidoz_adapter {

struct LocalMediaCalls {
    int (vidoz::rtc::IRtcEngine::*enable)();
    int (vidoz::rtc::IRtcEngine::*disable)();
    int (vidoz::rtc::IRtcEngine::*local)(bool);
    int (vidoz::rtc::IRtcEngine::*mute)(bool);
    int (vidoz::rtc::IRtcEngineEx::*mute_ex)(bool, const vidoz::rtc::RtcConnection&);
    // Failure texts, each followed by " err: " and the result.
    const char* enable_text;
    const char* disable_text;
    const char* local_text;
    const char* mute_text;
    const char* mute_ex_text;
};

enum class LocalMediaCase : std::uint8_t { Enable, Local, Mute, MuteEx };

// The Failed text of the call the case selects, or nothing when it succeeded. MuteEx without a
// connection mutes the main channel.
std::optional<std::string> switch_local_media(const VidozRtcEngine& engine,
                                              const LocalMediaCalls& calls, LocalMediaCase which,
                                              bool value, const ChannelJoinedInfo* connection);

}  // namespace vidoz_adapter
