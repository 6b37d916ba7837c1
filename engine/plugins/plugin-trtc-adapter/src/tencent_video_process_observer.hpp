#pragma once
// The process observer of an inner engine: once custom processing is enabled for its instance,
// the cloud hands it every local frame before encoding, and it passes the frame to the command
// hub's face-effect hand-off (51_0), whose result in the destination frame is what is encoded.

#include <cstdint>

#include "tencent_observer_ident.hpp"
#include "trtc_sdk/trtc_callbacks.hpp"

namespace trtc_adapter {

class TencentVideoProcessObserver final : public trtc::ITRTCVideoFrameCallback {
  public:
    // Made for an engine root and one of its instances; a frame needs only the instance's
    // identity, so the root is not kept.
    TencentVideoProcessObserver(void* root, std::uint32_t instance_index);

    void onGLContextCreated() override {}
    // 0 once the hub's entry was called; -1 when the hub cannot be reached, after the source was
    // copied into a distinct destination so that the frame passes unchanged.
    std::int32_t onProcessVideoFrame(trtc::TRTCVideoFrame* srcFrame,
                                     trtc::TRTCVideoFrame* dstFrame) override;
    void onGLContextDestory() override {}

    TencentObserverIdent& ident() { return m_ident; }

  private:
    std::uint32_t m_instance_index;
    TencentObserverIdent m_ident;
};

}  // namespace trtc_adapter
