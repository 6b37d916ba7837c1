#pragma once
// The music callbacks of one inner engine: the play observer of a music id and the preload
// observer. Each report becomes one render command 21, sent to the interface page without
// waiting; the SDK's error codes pass unconverted.

#include <cstdint>

#include "tencent_render_event.hpp"
#include "trtc_sdk/trtc_cloud.hpp"

namespace trtc_adapter {

class TencentMusicHandler final : public trtc::ITXMusicPlayObserver {
  public:
    TencentMusicHandler(void* engine_root, std::uint32_t instance_index);

    void onStart(std::int32_t id, std::int32_t errCode) override;
    void onPlayProgress(std::int32_t id, std::int64_t curPtsMS, std::int64_t durationMS) override;
    void onComplete(std::int32_t id, std::int32_t errCode) override;

  private:
    TencentEventStamp m_stamp;
};

class TencentPreloadHandler final : public trtc::ITXMusicPreloadObserver {
  public:
    TencentPreloadHandler(void* engine_root, std::uint32_t instance_index);

    void onLoadProgress(std::int32_t id, std::int32_t progress) override;
    void onLoadError(std::int32_t id, std::int32_t errorCode) override;

  private:
    TencentEventStamp m_stamp;
};

}  // namespace trtc_adapter
