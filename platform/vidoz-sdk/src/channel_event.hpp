#pragma once
// How the engine reports an event of a channel: a handler of the connection form hears it with
// the channel's connection, for every channel; a plain handler hears it in the plain form, for
// the main channel only.

#include <functional>
#include <string>

#include "vidoz_sdk/vidoz_event_handler.hpp"

namespace vidoz::standin {

using PlainReport = std::function<void(rtc::IRtcEngineEventHandler&)>;
using ConnectionReport =
    std::function<void(rtc::IRtcEngineEventHandlerEx&, const rtc::RtcConnection&)>;

// Whether the handler takes the connection form of the callbacks.
bool is_ex_handler(const rtc::IRtcEngineEventHandler* handler);

// The event, to run on the event thread, that calls the handler in its form (or not at all).
std::function<void()> channel_event(rtc::IRtcEngineEventHandler* handler, std::string channel,
                                    uid_t uid, bool main_channel, PlainReport plain,
                                    ConnectionReport connection);

}  // namespace vidoz::standin
