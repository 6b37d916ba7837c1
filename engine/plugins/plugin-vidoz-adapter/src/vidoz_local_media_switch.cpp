#include "vidoz_local_media_switch.hpp"

#include <fmt/format.h>

namespace vidoz_adapter {

std::optional<std::string> switch_local_media(const VidozRtcEngine& engine,
                                              const LocalMediaCalls& calls, LocalMediaCase which,
                                              bool value, const ChannelJoinedInfo* connection) {
    vidoz::rtc::IRtcEngine& rtc = *engine.m_rtc_engine;
    int code = 0;
    const char* text = nullptr;
    switch (which) {
        case LocalMediaCase::Enable:
            code = value ? (rtc.*calls.enable)() : (rtc.*calls.disable)();
            text = value ? calls.enable_text : calls.disable_text;
            break;
        case LocalMediaCase::Local:
            code = (rtc.*calls.local)(value);
            text = calls.local_text;
            break;
        case LocalMediaCase::Mute:
            code = (rtc.*calls.mute)(value);
            text = calls.mute_text;
            break;
        case LocalMediaCase::MuteEx:
            if (connection) {
                code = (engine.m_rtc_engine_ex->*calls.mute_ex)(
                    value, VidozRtcEngine::c_17_convert_to_vidoz_rtc_connection(*connection));
                text = calls.mute_ex_text;
            } else {
                code = (rtc.*calls.mute)(value);
                text = calls.mute_text;
            }
            break;
    }
    if (code == 0) return std::nullopt;
    return fmt::format("{} err: {}", text, code);
}

}  // namespace vidoz_adapter
