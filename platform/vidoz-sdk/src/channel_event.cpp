#include "channel_event.hpp"

#include <cstring>

namespace vidoz::standin {

bool is_ex_handler(const rtc::IRtcEngineEventHandler* handler) {
    return handler && std::strcmp(handler->eventHandlerType(), "event_handler_ex") == 0;
}

std::function<void()> channel_event(rtc::IRtcEngineEventHandler* handler, std::string channel,
                                    uid_t uid, bool main_channel, PlainReport plain,
                                    ConnectionReport connection) {
    return [handler, channel = std::move(channel), uid, main_channel, plain = std::move(plain),
            connection = std::move(connection)] {
        if (is_ex_handler(handler))
            connection(*static_cast<rtc::IRtcEngineEventHandlerEx*>(handler),
                       rtc::RtcConnection{channel.c_str(), uid});
        else if (main_channel)
            plain(*handler);
    };
}

}  // namespace vidoz::standin
