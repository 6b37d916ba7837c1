#pragma once
// The render observer of an inner engine: the cloud calls it on its video threads with every
// decoded frame of the local camera or screen and of the remote users registered by command 15,
// and it writes each frame into the frame store's channel of the frame's identifier (12_2).

#include <cstdint>
#include <span>

#include "tencent_observer_ident.hpp"
#include "trtc_sdk/trtc_callbacks.hpp"

namespace trtc_adapter {

class TencentVideoRenderObserver final : public trtc::ITRTCVideoRenderCallback {
  public:
    // Made for an engine root and one of its instances; a frame needs only the instance's
    // identity, so the root is not kept.
    TencentVideoRenderObserver(void* root, std::uint32_t instance_index);

    // A remote user's frame goes under that user's identifier whatever its stream type, so a
    // user's big and sub streams fill one channel; a local frame under the observer's device,
    // TencentCamera (14) until one was set.
    void onRenderVideoFrame(const char* userId, trtc::TRTCVideoStreamType streamType,
                            trtc::TRTCVideoFrame* frame) override;
    // Hands the frame to the frame store's channel of the encoded identifier through its proxy
    // stub; the frame store copies it before it returns. An unreachable frame store is reported
    // through the throttled error log.
    static void write_to_memory(std::span<const std::uint8_t> ident,
                                const trtc::TRTCVideoFrame& frame);

    TencentObserverIdent& ident() { return m_ident; }

  private:
    std::uint32_t m_instance_index;
    TencentObserverIdent m_ident;
};

}  // namespace trtc_adapter
