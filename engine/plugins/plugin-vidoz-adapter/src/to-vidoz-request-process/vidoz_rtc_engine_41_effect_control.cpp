// Command 41: the engine's sound effects, by class sound identifier. The identifiers are
// translated into the SDK's sound identifiers by the shared sound system; a class sound that
// was stopped is never played again. The whole command runs under the effect lock.

#include <fmt/format.h>

#include <string>

#include "live_adapter_glue/command_answers.hpp"
#include "vidoz_adapter_sound_entries.hpp"
#include "vidoz_logger.hpp"
#include "vidoz_rtc_engine.hpp"

namespace vidoz_adapter {

namespace effect_control_either_data =
    ::vudo_google_proto::command::module_live_vidoz::to_vidoz_live_client::
        to_vidoz_41_effect_control::to_vidoz41_effect_control_request::effect_control_either_data;

std::mutex VidozRtcEngine::m_vidoz_engine_effect_lock;

namespace command_41 {
namespace {

// True when the engine does not play the SDK sound.
bool engine_check_closure(void* engine, std::int32_t sound_id) {
    return static_cast<VidozRtcEngine*>(engine)->m_rtc_engine->getEffectCurrentPosition(sound_id) <
           0;
}

// The file's play length in microseconds; SDK errors stay negative.
std::int64_t engine_duration_micro_sec(void* engine, const std::uint8_t* path, std::size_t length) {
    const std::string file(reinterpret_cast<const char*>(path), length);
    return std::int64_t{static_cast<VidozRtcEngine*>(engine)->m_rtc_engine->getEffectDuration(
               file.c_str())} *
           1000;
}

std::int32_t create_shared_sound_id(std::int32_t class_id, const std::string& path,
                                    std::int32_t& out, VidozRtcEngine& engine) {
    return plugin_g_vidoz_adapter_52_0_create_or_get_shared_id(
        class_id, reinterpret_cast<const std::uint8_t*>(path.data()), path.size(), &out, &engine,
        &engine_check_closure, &engine_duration_micro_sec);
}

std::int32_t get_shared_sound_id(std::int32_t class_id, std::int32_t& out) {
    std::uint32_t shared_id = 0;
    const std::int32_t code =
        plugin_g_vidoz_adapter_52_1_class_id_to_shared_id(class_id, &shared_id);
    if (code == 0) out = static_cast<std::int32_t>(shared_id);
    return code;
}

// Whether the command hub recorded the class sound as stopped; a failed question counts as not.
bool class_sound_stopped(std::int32_t class_id) {
    bool stopped = false;
    const std::int32_t code =
        plugin_g_vidoz_adapter_53_1_class_sound_ident_playable(class_id, &stopped);
    if (code != 0)
        VidozLogger::print_vidoz_log_string_error(
            fmt::format("plugin_g_vidoz_adapter_53_1_class_sound_ident_playable err: {}", code));
    return stopped;
}

}  // namespace
}  // namespace command_41

ToVidoz41EffectControlResponse VidozRtcEngine::c_41_effect_control(
    const ToVidoz41EffectControlRequest& request) {
    using namespace command_41;
    using Response = ToVidoz41EffectControlResponse;
    constexpr auto kEither = &Response::to_vidoz_response_either_state_data_41;
    std::lock_guard effect_guard(m_vidoz_engine_effect_lock);
    auto engine = hold_engine(request.engine_ptr);
    if (!engine) return live_adapter_glue::answer_failed(kEither, engine.error());
    const auto& either = request.effect_control_either_data;
    if (!either)
        return live_adapter_glue::answer_failed(kEither, "EFFECT_CONTROL_EITHER_DATA_NOT_SET err");
    VidozRtcEngine& wrapper = **engine;
    vidoz::rtc::IRtcEngine& rtc = *wrapper.m_rtc_engine;
    // A negative SDK result is the call's failure; any other is the answer's result.
    const auto answer = [&](const char* call, int result) {
        if (result < 0)
            return live_adapter_glue::answer_failed(kEither,
                                                    fmt::format("{} err: {}", call, result));
        Response response;
        live_adapter_glue::answer_success(response, kEither).result = result;
        return response;
    };
    const auto id_failed = [&](std::int32_t code) {
        return live_adapter_glue::answer_failed(
            kEither, fmt::format("create_shared_sound_id err: {}", code));
    };
    std::int32_t id = 0;
    // The sub-command's class sound translated into `id`; its failure answers the command.
#define VIDOZ_LOOKUP(sub)                                                             \
    if (const std::int32_t code = get_shared_sound_id((sub).sound_id, id); code != 0) \
        return id_failed(code);
    switch (either->index()) {
        case 0: {
            const auto& preload =
                std::get<effect_control_either_data::PreloadAudioEffect10Data>(*either).value;
            if (const std::int32_t code =
                    create_shared_sound_id(preload.sound_id, preload.file_path, id, wrapper);
                code != 0)
                return id_failed(code);
            return answer("preloadEffect", rtc.preloadEffect(id, preload.file_path.c_str(),
                                                             preload.start_position.value_or(0)));
        }
        case 1: {
            const auto& play =
                std::get<effect_control_either_data::PlayEffect11Data>(*either).value;
            if (class_sound_stopped(play.sound_id))
                return live_adapter_glue::answer_failed(
                    kEither,
                    fmt::format("class sound ident already stopped, ident: {}", play.sound_id));
            if (const std::int32_t code =
                    create_shared_sound_id(play.sound_id, play.file_path, id, wrapper);
                code != 0)
                return id_failed(code);
            return answer(
                "playEffect",
                rtc.playEffect(id, play.file_path.c_str(), static_cast<int>(play.loop_count),
                               play.play_pitch, play.play_pan, play.gain,
                               play.publish.value_or(false), play.start_position.value_or(0)));
        }
        case 2:
            VIDOZ_LOOKUP(std::get<effect_control_either_data::PauseEffect12Data>(*either).value)
            return answer("pauseEffect", rtc.pauseEffect(id));
        case 3:
            return answer("pauseAllEffects", rtc.pauseAllEffects());
        case 4: {
            const std::int32_t class_id =
                std::get<effect_control_either_data::StopEffect14Data>(*either).value.sound_id;
            if (const std::int32_t code =
                    plugin_g_vidoz_adapter_53_0_storage_stopped_class_sound_ident(class_id);
                code != 0)
                VidozLogger::print_vidoz_log_string_error(fmt::format(
                    "plugin_g_vidoz_adapter_53_0_storage_stopped_class_sound_ident err: {}", code));
            VIDOZ_LOOKUP(std::get<effect_control_either_data::StopEffect14Data>(*either).value)
            return answer("stopEffect", rtc.stopEffect(id));
        }
        case 5:
            return answer("stopAllEffects", rtc.stopAllEffects());
        case 6:
            return answer(
                "setEffectsVolume",
                rtc.setEffectsVolume(
                    std::get<effect_control_either_data::SetAllEffectVolume16Data>(*either)
                        .value.volume));
        case 7:
            VIDOZ_LOOKUP(
                std::get<effect_control_either_data::SetEffectPosition17Data>(*either).value)
            return answer(
                "setEffectPosition",
                rtc.setEffectPosition(
                    id, static_cast<int>(
                            std::get<effect_control_either_data::SetEffectPosition17Data>(*either)
                                .value.position)));
        case 8:
            VIDOZ_LOOKUP(
                std::get<effect_control_either_data::SetVolumeOfEffect18Data>(*either).value)
            return answer(
                "setVolumeOfEffect",
                rtc.setVolumeOfEffect(
                    id, std::get<effect_control_either_data::SetVolumeOfEffect18Data>(*either)
                            .value.volume));
        case 9:
            VIDOZ_LOOKUP(
                std::get<effect_control_either_data::GetEffectCurrentPosition19Data>(*either).value)
            return answer("getEffectCurrentPosition", rtc.getEffectCurrentPosition(id));
        case 10:
            return answer("getEffectDuration",
                          rtc.getEffectDuration(
                              std::get<effect_control_either_data::GetEffectDuration20Data>(*either)
                                  .value.file_path.c_str()));
        case 11:
            return answer("getEffectsVolume", rtc.getEffectsVolume());
        case 12:
            VIDOZ_LOOKUP(
                std::get<effect_control_either_data::GetVolumeOfEffect22Data>(*either).value)
            return answer("getVolumeOfEffect", rtc.getVolumeOfEffect(id));
        case 13:
            return answer("unloadAllEffects", rtc.unloadAllEffects());
        case 14:
            return answer("pauseAllChannelMediaRelay", rtc.pauseAllChannelMediaRelay());
        case 15:
            return answer("resumeAllChannelMediaRelay", rtc.resumeAllChannelMediaRelay());
        case 16:
            VIDOZ_LOOKUP(std::get<effect_control_either_data::ResumeEffect26Data>(*either).value)
            return answer("resumeEffect", rtc.resumeEffect(id));
        default:
            VIDOZ_LOOKUP(
                std::get<effect_control_either_data::ReleaseSingleEffect27Data>(*either).value)
            return answer("unloadEffect", rtc.unloadEffect(id));
    }
#undef VIDOZ_LOOKUP
}

}  // namespace vidoz_adapter
