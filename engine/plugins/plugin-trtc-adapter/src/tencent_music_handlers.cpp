/*
 * Turns the SDK's music and preload callbacks into effect events for the interface page. Each
 * callback names an alternative by its index and passes a lambda that fills it; send_effect_event
 * builds the request, runs the lambda at once and gives the result to the handler's stamp. The
 * handlers keep nothing between callbacks except that stamp, so the music id in each event is what
 * ties reports together.
 */
#include "tencent_music_handlers.hpp"

#include <fmt/format.h>

#include "tencent_live_logger.hpp"

namespace trtc_adapter {

namespace {

// Alternatives of command 21: 0 preload progress, 1 preload error, 2 start, 3 progress,
// 4 completion.
template <std::size_t I, class Fill>
void send_effect_event(const TencentEventStamp& stamp, const Fill& fill) {
    // The payload type follows from I, which is why the callbacks pass generic lambdas. Filling
    // must come before the move, because the lambda writes through a reference into this request.
    ToTencentRender21OnEffectEventRequest request;
    fill(choose<I>(request.effect_event_either_data));
    stamp.send(std::move(request));
}

}  // namespace

TencentMusicHandler::TencentMusicHandler(void* engine_root, std::uint32_t instance_index)
    : m_stamp{engine_root, instance_index} {
    TencentLiveLogger::print_tencent_log_string_info(
        fmt::format("TencentMusicHandler new, index: {}", instance_index));
}

void TencentMusicHandler::onStart(std::int32_t id, std::int32_t errCode) {
    send_effect_event<2>(m_stamp, [&](auto& started) {
        started.music_id = id;
        started.error_code = errCode;
    });
}

void TencentMusicHandler::onPlayProgress(std::int32_t id, std::int64_t curPtsMS,
                                         std::int64_t durationMS) {
    send_effect_event<3>(m_stamp, [&](auto& progress) {
        progress.music_id = id;
        // The casts change signedness only: 1500 stays 1500, whereas a negative value would wrap
        // modulo 2^64.
        progress.current_position_ms = static_cast<std::uint64_t>(curPtsMS);
        progress.duration_position_ms = static_cast<std::uint64_t>(durationMS);
    });
}

void TencentMusicHandler::onComplete(std::int32_t id, std::int32_t errCode) {
    send_effect_event<4>(m_stamp, [&](auto& completed) {
        completed.music_id = id;
        completed.error_code = errCode;
    });
}

TencentPreloadHandler::TencentPreloadHandler(void* engine_root, std::uint32_t instance_index)
    : m_stamp{engine_root, instance_index} {
    TencentLiveLogger::print_tencent_log_string_info(
        fmt::format("TencentPreloadHandler new, index: {}", instance_index));
}

void TencentPreloadHandler::onLoadProgress(std::int32_t id, std::int32_t progress) {
    send_effect_event<0>(m_stamp, [&](auto& loading) {
        // The progress number is forwarded without scaling.
        loading.music_id = id;
        loading.process = progress;
    });
}

void TencentPreloadHandler::onLoadError(std::int32_t id, std::int32_t errorCode) {
    send_effect_event<1>(m_stamp, [&](auto& failure) {
        failure.music_id = id;
        failure.error_code = errorCode;
    });
}

}  // namespace trtc_adapter
