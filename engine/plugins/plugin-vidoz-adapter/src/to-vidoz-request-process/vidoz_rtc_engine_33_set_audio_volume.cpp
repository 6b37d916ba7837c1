// Command 33: device volumes and mutes, a remote user's playback volume, the recorded signal's
// volume (on the main channel or a connection), the application's mute and volume, and four
// queries whose values answer in the crosswise result fields (playback mute in 21, playback
// volume in 20, recording mute in 31, recording volume in 30).

#include <fmt/format.h>

#include "device_collection.hpp"
#include "live_adapter_glue/command_answers.hpp"
#include "vidoz_rtc_engine.hpp"

namespace vidoz_adapter {

namespace command_33 {
namespace {

using Response = ToVidoz33SetAudioVolumeResponse;
constexpr auto kEither = &Response::to_vidoz_response_either_state_data_33;

// The volume a query starts from, left when the SDK writes nothing.
constexpr int kUnreadVolume = -8421;

// The sub-commands in declaration order: 2 to 10, then the queries 20, 21, 30 and 31.
enum Case : std::size_t {
    kRecordingVolume,
    kRecordMute,
    kPlayVolume,
    kPlayMute,
    kUserPlayBackVolume,
    kRecordSignalVolume,
    kRecordSignalEx,
    kApplicationMute,
    kApplicationVolume,
    kGetPlayMute,
    kGetPlayVolume,
    kGetRecordMute,
    kGetRecordVolume,
};

Response succeeded() {
    Response response;
    live_adapter_glue::answer_success(response, kEither);
    return response;
}

Response answered(const char* call, int code) {
    if (code != 0)
        return live_adapter_glue::answer_failed(kEither, fmt::format("{} err: {}", call, code));
    return succeeded();
}

// The query's value in result alternative `I`.
template <std::size_t I, class Value>
Response queried(const char* call, int code, Value value) {
    if (code != 0)
        return live_adapter_glue::answer_failed(kEither, fmt::format("{} err: {}", call, code));
    Response response;
    auto& result = live_adapter_glue::answer_success(response, kEither)
                       .get_command_result_field_data.emplace()
                       .get_command_result_either_data;
    result.emplace(std::in_place_index<I>);
    std::get<I>(*result).value = value;
    return response;
}

// Mute or volume of the application, set on a playback collection.
template <class Set>
Response on_application(vidoz::rtc::IAudioDeviceManager& manager, const char* call, Set set) {
    auto collection = DeviceCollection<vidoz::rtc::IAudioDeviceCollection>::open(
        [&] { return manager.enumeratePlaybackDevices(); });
    if (!collection) return live_adapter_glue::answer_failed(kEither, collection.error());
    if (!collection->get())
        return live_adapter_glue::answer_failed(kEither, "enumeratePlaybackDevices err");
    return answered(call, set(*collection->get()));
}

}  // namespace
}  // namespace command_33

ToVidoz33SetAudioVolumeResponse VidozRtcEngine::c_33_set_audio_volume(
    const ToVidoz33SetAudioVolumeRequest& request) {
    using namespace command_33;
    auto engine = hold_engine(request.engine_ptr);
    if (!engine) return live_adapter_glue::answer_failed(kEither, engine.error());
    const auto& either = request.audio_volume_either_data;
    if (!either)
        return live_adapter_glue::answer_failed(kEither, "AUDIO_VOLUME_EITHER_DATA_NOT_SET err");
    const std::size_t which = either->index();
    if (which == kUserPlayBackVolume) {
        const auto& user = std::get<kUserPlayBackVolume>(*either).value;
        const int volume = static_cast<int>(user.audio_play_back_volume);
        if (user.audio_signal_volume_ex_info)
            return answered(
                "adjustUserPlaybackSignalVolumeEx",
                (*engine)->m_rtc_engine_ex->adjustUserPlaybackSignalVolumeEx(
                    user.user_id, volume,
                    c_17_convert_to_vidoz_rtc_connection(*user.audio_signal_volume_ex_info)));
        return answered(
            "adjustUserPlaybackSignalVolume",
            (*engine)->m_rtc_engine->adjustUserPlaybackSignalVolume(user.user_id, volume));
    }
    if (which == kRecordSignalVolume)
        return answered("adjustRecordingSignalVolume",
                        (*engine)->m_rtc_engine->adjustRecordingSignalVolume(
                            static_cast<int>(std::get<kRecordSignalVolume>(*either).value)));
    if (which == kRecordSignalEx) {
        const auto& signal = std::get<kRecordSignalEx>(*either).value;
        return answered(
            "adjustRecordingSignalVolumeEx",
            (*engine)->m_rtc_engine_ex->adjustRecordingSignalVolumeEx(
                static_cast<int>(signal.audio_record_signal_volume),
                c_17_convert_to_vidoz_rtc_connection(signal.audio_signal_volume_ex_info)));
    }
    std::string error;
    auto& held = (*engine)->get_or_init_audio_manager(error);
    if (!error.empty())
        return live_adapter_glue::answer_failed(
            kEither, fmt::format("get_or_init_audio_manager err: {}", error));
    vidoz::rtc::IAudioDeviceManager& manager = *held.get();
    switch (which) {
        case kRecordingVolume:
            return answered("setRecordingDeviceVolume",
                            manager.setRecordingDeviceVolume(
                                static_cast<int>(std::get<kRecordingVolume>(*either).value)));
        case kRecordMute:
            return answered("setRecordingDeviceMute",
                            manager.setRecordingDeviceMute(std::get<kRecordMute>(*either).value));
        case kPlayVolume:
            return answered("setPlaybackDeviceVolume",
                            manager.setPlaybackDeviceVolume(
                                static_cast<int>(std::get<kPlayVolume>(*either).value)));
        case kPlayMute:
            return answered("setPlaybackDeviceMute",
                            manager.setPlaybackDeviceMute(std::get<kPlayMute>(*either).value != 0));
        case kApplicationMute:
            return on_application(manager, "setApplicationMute", [&](auto& collection) {
                return collection.setApplicationMute(std::get<kApplicationMute>(*either).value);
            });
        case kApplicationVolume:
            return on_application(manager, "setApplicationVolume", [&](auto& collection) {
                return collection.setApplicationVolume(std::get<kApplicationVolume>(*either).value);
            });
        case kGetPlayMute: {
            bool mute = false;
            const int code = manager.getPlaybackDeviceMute(&mute);
            return queried<1>("getPlaybackDeviceMute", code, mute);
        }
        case kGetPlayVolume: {
            int volume = kUnreadVolume;
            const int code = manager.getPlaybackDeviceVolume(&volume);
            return queried<0>("getPlaybackDeviceVolume", code, volume);
        }
        case kGetRecordMute: {
            bool mute = false;
            const int code = manager.getRecordingDeviceMute(&mute);
            return queried<3>("getRecordingDeviceMute", code, mute);
        }
        default: {
            int volume = kUnreadVolume;
            const int code = manager.getRecordingDeviceVolume(&volume);
            return queried<2>("getRecordingDeviceVolume", code, volume);
        }
    }
}

}  // namespace vidoz_adapter
