/*
 * Turns SDK option structs and C strings into text, accepting null strings throughout. Channel
 * options list only the members that were set, so the text shows what a caller asked for, while
 * the encoder's fields are printed whatever their value. A token's value is not written, only
 * whether it is null, empty or set.
 */
#include "option_text.hpp"

#include <fmt/format.h>

namespace vidoz::standin {

namespace {

template <class T>
void add(std::string& text, const char* name, const Optional<T>& member) {
    if (!member.has_value()) return;
    // The separator goes before a member, and only when text is already there, so the list has
    // none at its ends.
    if (!text.empty()) text += ", ";
    // A bool prints as true or false. Other types are cast to a 64-bit integer, so enums and ids
    // appear as numbers: a role of value 1 gives clientRoleType=1.
    if constexpr (std::is_same_v<T, bool>)
        text += fmt::format("{}={}", name, member.value());
    else
        text += fmt::format("{}={}", name, static_cast<std::int64_t>(member.value()));
}

}  // namespace

// A std::string must not be built from a null pointer, so null becomes empty text; the result no
// longer tells the two apart.
std::string text_of(const char* text) { return text ? text : ""; }

std::string token_text(const char* token) {
    if (!token) return "<null>";
    return *token ? "<set>" : "<empty>";
}

std::string options_text(const rtc::ChannelMediaOptions& o) {
    std::string text;
    add(text, "publishCameraTrack", o.publishCameraTrack);
    add(text, "publishSecondaryCameraTrack", o.publishSecondaryCameraTrack);
    add(text, "publishMicrophoneTrack", o.publishMicrophoneTrack);
    add(text, "publishScreenTrack", o.publishScreenTrack);
    add(text, "publishSecondaryScreenTrack", o.publishSecondaryScreenTrack);
    add(text, "publishCustomAudioTrack", o.publishCustomAudioTrack);
    add(text, "publishCustomVideoTrack", o.publishCustomVideoTrack);
    add(text, "publishEncodedVideoTrack", o.publishEncodedVideoTrack);
    add(text, "publishMediaPlayerAudioTrack", o.publishMediaPlayerAudioTrack);
    add(text, "publishMediaPlayerVideoTrack", o.publishMediaPlayerVideoTrack);
    add(text, "publishTranscodedVideoTrack", o.publishTranscodedVideoTrack);
    add(text, "autoSubscribeAudio", o.autoSubscribeAudio);
    add(text, "autoSubscribeVideo", o.autoSubscribeVideo);
    add(text, "enableAudioRecordingOrPlayout", o.enableAudioRecordingOrPlayout);
    add(text, "publishMediaPlayerId", o.publishMediaPlayerId);
    add(text, "clientRoleType", o.clientRoleType);
    add(text, "audienceLatencyLevel", o.audienceLatencyLevel);
    add(text, "defaultVideoStreamType", o.defaultVideoStreamType);
    add(text, "channelProfile", o.channelProfile);
    add(text, "audioDelayMs", o.audioDelayMs);
    add(text, "mediaPlayerAudioDelayMs", o.mediaPlayerAudioDelayMs);
    // The token does not go through add(), whose cast to an integer does not work for a pointer;
    // token_text() also keeps its value out of the text.
    if (o.token.has_value()) {
        if (!text.empty()) text += ", ";
        text += "token=" + token_text(o.token.value());
    }
    add(text, "enableBuiltInMediaEncryption", o.enableBuiltInMediaEncryption);
    add(text, "publishRhythmPlayerTrack", o.publishRhythmPlayerTrack);
    add(text, "isInteractiveAudience", o.isInteractiveAudience);
    add(text, "customVideoTrackId", o.customVideoTrackId);
    add(text, "isAudioFilterable", o.isAudioFilterable);
    // With no member set the result is {}.
    return "{" + text + "}";
}

std::string connection_text(const rtc::RtcConnection& connection) {
    // Doubled braces print as single ones: channel a with uid 7 gives {channel=a, uid=7}. fmt
    // rejects a null C string, hence the fallback to an empty channel.
    return fmt::format("{{channel={}, uid={}}}", connection.channelId ? connection.channelId : "",
                       connection.localUid);
}

std::string camera_text(const rtc::CameraCapturerConfiguration& config) {
    std::string text = "device=";
    // There are three cases: an unset id is marked as unset, an id set to null leaves nothing
    // after device=, and otherwise the id itself follows.
    if (!config.deviceId.has_value())
        text += "<unset>";
    else if (config.deviceId.value())
        text += config.deviceId.value();
    text += fmt::format(" format={}x{}@{}", config.format.width, config.format.height,
                        config.format.fps);
    if (config.followEncodeDimensionRatio.has_value())
        text += fmt::format(" followEncodeDimensionRatio={}",
                            config.followEncodeDimensionRatio.value());
    return text;
}

std::string encoder_text(const rtc::VideoEncoderConfiguration& c) {
    // fmt fills the placeholders by position, so a new field needs its argument at the same place
    // in the list.
    return fmt::format(
        "codec={} dimensions={}x{} frameRate={} bitrate={} minBitrate={} orientationMode={} "
        "degradation={} mirror={} encodingPreference={} compressionPreference={} encodeAlpha={}",
        static_cast<int>(c.codecType), c.dimensions.width, c.dimensions.height, c.frameRate,
        c.bitrate, c.minBitrate, static_cast<int>(c.orientationMode),
        static_cast<int>(c.degradationPreference), static_cast<int>(c.mirrorMode),
        c.advanceOptions.encodingPreference, c.advanceOptions.compressionPreference,
        c.advanceOptions.encodeAlpha);
}

}  // namespace vidoz::standin
