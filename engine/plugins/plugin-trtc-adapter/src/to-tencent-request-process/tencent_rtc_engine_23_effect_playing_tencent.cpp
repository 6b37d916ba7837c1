// Command 23: class sounds and other music through the instance's audio effect manager, one
// command at a time in the process. A class sound that was stopped is never started again:
// the command hub keeps the record of stopped ones.

#include <fmt/format.h>

#include "tencent_answers.hpp"
#include "tencent_live_logger.hpp"
#include "tencent_music_handlers.hpp"
#include "tencent_rtc_engine.hpp"
#include "tencent_rtc_inner_engine.hpp"
#include "trtc_adapter_entries.hpp"

namespace trtc_adapter {

namespace tencent_command_23 {
namespace {

using Response23 = ToTencentLive23EffectPlayingResponse;
// The field through which every helper in this command answers.
constexpr auto kEither23 = &Response23::to_tencent_live_response_either_state_data_23;
namespace choice = effect_request::effect_playing_either_data;
using Choice = effect_request::EffectPlayingEitherData;
// Turns an alternative type into its position in the variant, as a constant for the case labels of
// run_effect. The cases therefore do not depend on the order in which the alternatives are
// declared.
template <class T>
constexpr std::size_t kIndex = ::vudo_google_proto::kOneofIndexOf<T, Choice>;
using MusicInfo = effect_request::start_play_music::MusicInfo;

// The music record of the cloud; its path refers to the message's text.
trtc::AudioMusicParam convert_from_proto_music(const MusicInfo& music) {
    // The returned record owns no text. It may be used only while the MusicInfo it was made from
    // is alive, so it is passed straight to the effect manager and not stored.
    trtc::AudioMusicParam param;
    param.id = music.music_id;
    param.path = music.music_path.c_str();
    param.loopCount = static_cast<std::int32_t>(music.loop_count);
    param.publish = music.publish;
    param.isShortFile = music.is_short_file;
    param.startTimeMS = static_cast<std::int64_t>(music.start_time_ms);
    param.endTimeMS = static_cast<std::int64_t>(music.end_time_ms);
    return param;
}

// Without an argument the result stays unset, which is what the setters answer. The two getters
// pass a number, and a 0 from them is still a result that is present, not an absent one.
Response23 success(std::optional<std::uint64_t> result = std::nullopt) {
    Response23 response;
    answer_success(response, kEither23).result = result;
    return response;
}

// The record of stopped sounds is asked before each start. This is the only way to startPlayMusic
// in this command, so a new path that starts music has to go through here to keep that rule.
Response23 start_music(trtc::ITXAudioEffectManager& effects, const MusicInfo& music) {
    // Starts as false so that a lookup that fails without writing the flag lets the music play.
    // The error is then only logged.
    bool stopped = false;
    const std::int32_t code =
        plugin_g_trtc_adapter_53_1_class_sound_ident_playable(music.music_id, &stopped);
    if (code != 0)
        TencentLiveLogger::print_tencent_log_string_error(
            fmt::format("plugin_g_trtc_adapter_53_1_class_sound_ident_playable err: {}", code));
    // The flag means the opposite of what the entry's name suggests: true says that the ident was
    // stopped, and the start is refused.
    if (stopped)
        return answer_failed(
            kEither23, fmt::format("class sound ident already stopped, ident: {}", music.music_id));
    effects.startPlayMusic(convert_from_proto_music(music));
    return success();
}

// Runs one effect command on the instance's effect manager. The caller must hold the effect lock,
// because starting and stopping each take two steps, the stopped record and the SDK call, that
// must not mix with another command.
Response23 run_effect(TencentRtcInnerEngine& inner, const Choice& held) {
    trtc::ITXAudioEffectManager* effects = inner.cloud()->getAudioEffectManager();
    if (!effects) return answer_failed(kEither23, "getAudioEffectManager err: no effect manager");
    switch (held.index()) {
        case kIndex<choice::EmptyCommandEitherFieldData>:
            return answer_failed(kEither23, "kEmptyCommandEitherFieldData err");
        case kIndex<choice::MusicObserverField10Data>:
            // The observer is set for one music id, but the handler comes from the instance. It
            // cannot be a local of this call, since playback events arrive after the command has
            // been answered.
            effects->setMusicObserver(
                std::get<choice::MusicObserverField10Data>(held).value.music_id,
                inner.music_handler());
            return success();
        case kIndex<choice::StartPlayMusicField11Data>:
            return start_music(*effects,
                               std::get<choice::StartPlayMusicField11Data>(held).value.music_info);
        case kIndex<choice::StopPlayMusicField12Data>: {
            const std::int32_t id = std::get<choice::StopPlayMusicField12Data>(held).value.music_id;
            // The id is recorded before the music is stopped, and later starts of the same id are
            // then refused. A failure to record it is only logged: the music is stopped all the
            // same, as silence matters even when the record is not kept.
            const std::int32_t code =
                plugin_g_trtc_adapter_53_0_storage_stopped_class_sound_ident(id);
            if (code != 0)
                TencentLiveLogger::print_tencent_log_string_error(fmt::format(
                    "plugin_g_trtc_adapter_53_0_storage_stopped_class_sound_ident err: {}", code));
            effects->stopPlayMusic(id);
            return success();
        }
        // Pausing does not touch the stopped record, so a paused music can be resumed or started
        // again. Only the stop case above writes to it.
        case kIndex<choice::PausePlayMusicField13Data>:
            effects->pausePlayMusic(
                std::get<choice::PausePlayMusicField13Data>(held).value.music_id);
            return success();
        case kIndex<choice::ResumePlayMusicField14Data>:
            effects->resumePlayMusic(
                std::get<choice::ResumePlayMusicField14Data>(held).value.music_id);
            return success();
        // The only volume command without a music id: it applies to all music of this effect
        // manager.
        case kIndex<choice::SetAllMusicVolume15Data>:
            effects->setAllMusicVolume(static_cast<std::int32_t>(
                std::get<choice::SetAllMusicVolume15Data>(held).value.music_volume));
            return success();
        // The publish volume is what remote users hear, and the playout volume of the next case is
        // what is heard locally. They are set independently of each other.
        case kIndex<choice::SetMusicPublishVolume16Data>: {
            const auto& volume = std::get<choice::SetMusicPublishVolume16Data>(held).value;
            effects->setMusicPublishVolume(volume.music_id,
                                           static_cast<std::int32_t>(volume.music_volume));
            return success();
        }
        case kIndex<choice::SetMusicPlayOutVolume17Data>: {
            const auto& volume = std::get<choice::SetMusicPlayOutVolume17Data>(held).value;
            effects->setMusicPlayoutVolume(volume.music_id,
                                           static_cast<std::int32_t>(volume.music_volume));
            return success();
        }
        // Pitch and speed go to the SDK as they are, with no range check here.
        case kIndex<choice::SetMusicPitch18Data>: {
            const auto& pitch = std::get<choice::SetMusicPitch18Data>(held).value;
            effects->setMusicPitch(pitch.music_id, pitch.music_pitch);
            return success();
        }
        case kIndex<choice::SetMusicSpeedRate19Data>: {
            const auto& rate = std::get<choice::SetMusicSpeedRate19Data>(held).value;
            effects->setMusicSpeedRate(rate.music_id, rate.music_speed_rate);
            return success();
        }
        case kIndex<choice::GetMusicCurrentPosition20Data>:
            // A negative answer wraps, as the unsigned field carries it.
            return success(static_cast<std::uint64_t>(
                static_cast<std::int64_t>(effects->getMusicCurrentPosInMS(
                    std::get<choice::GetMusicCurrentPosition20Data>(held).value.music_id))));
        // The duration is asked by file path, not by music id, so no start is needed first. It is
        // widened with its sign like the position above: -1 reaches the caller as
        // 18446744073709551615.
        case kIndex<choice::GetMusicDuration21Data>:
            return success(
                static_cast<std::uint64_t>(static_cast<std::int64_t>(effects->getMusicDurationInMS(
                    std::get<choice::GetMusicDuration21Data>(held).value.file_path.c_str()))));
        case kIndex<choice::SetMusicToPosition22Data>: {
            const auto& seek = std::get<choice::SetMusicToPosition22Data>(held).value;
            // The position keeps its low 32 bits, read as signed: 90000 ms stays 90000, while a
            // value of 2^31 or more would arrive as another number.
            effects->seekMusicToPosInTime(
                seek.music_id,
                static_cast<std::int32_t>(static_cast<std::uint32_t>(seek.position_time_ms)));
            return success();
        }
        case kIndex<choice::SetMusicScratchSpeedRate23Data>: {
            const auto& rate = std::get<choice::SetMusicScratchSpeedRate23Data>(held).value;
            effects->setMusicScratchSpeedRate(rate.music_id, rate.scratch_speed_rate);
            return success();
        }
        // Preloading does not consult the stopped record. The check happens when the music is
        // actually started.
        case kIndex<choice::PreloadMusic25Data>:
            effects->preloadMusic(convert_from_proto_music(
                std::get<choice::PreloadMusic25Data>(held).value.music_info));
            return success();
        default:
            return answer_failed(kEither23, "to_tencent_live_23_effect_playing switch err");
    }
}

}  // namespace
}  // namespace tencent_command_23

ToTencentLive23EffectPlayingResponse TencentRtcEngine::c_tencent_23_effect_playing_tencent(
    const ToTencentLive23EffectPlayingRequest& request) {
    using namespace tencent_command_23;
    auto inner = hold_instance(request.engine_pointer_info.engine_pointer,
                               request.engine_pointer_info.instance_index);
    if (!inner) return answer_failed(kEither23, inner.error());
    // Held until the answer is built, so the stopped record and the player change together.
    // Without it, a stop could fall between the check and startPlayMusic of the same id, and the
    // sound would play after it had been stopped. An unknown instance is answered before the lock
    // is taken.
    std::lock_guard guard(m_tencent_effect_lock);
    const auto& either = request.effect_playing_either_data;
    if (!request.has_effect_playing_either_data())
        return answer_failed(kEither23, "EFFECT_PLAYING_EITHER_DATA_NOT_SET err");
    return run_effect(**inner, *either);
}

}  // namespace trtc_adapter
