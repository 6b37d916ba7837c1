#pragma once
// The call log's forms of the engine's argument types: only members that were set appear, and a
// token shows only whether it was given.

#include <string>

#include "vidoz_sdk/vidoz_rtc_types.hpp"

namespace vidoz::standin {

// A C text of the application, "" for null.
std::string text_of(const char* text);
std::string token_text(const char* token);
std::string options_text(const rtc::ChannelMediaOptions& options);
std::string connection_text(const rtc::RtcConnection& connection);
std::string camera_text(const rtc::CameraCapturerConfiguration& config);
std::string encoder_text(const rtc::VideoEncoderConfiguration& config);

}  // namespace vidoz::standin
