#pragma once
// One instance of an engine root: a TRTC sub-cloud of the SDK's shared instance, configured with
// the process's log settings. The instance manager creates and destroys it through entries 21_0
// and 21_1; a command holds it (a counted reference) for as long as it uses the sub-cloud, so a
// removal that meets a running command destroys the sub-cloud when that command ends.

#include <cstdint>
#include <memory>
#include <mutex>

#include "trtc_sdk/trtc_cloud.hpp"

namespace trtc_adapter {

class TencentRtcEngine;
class TencentEventHandler;
class TencentMusicHandler;
class TencentPreloadHandler;
class TencentVideoRenderObserver;
class TencentVideoProcessObserver;

class TencentRtcInnerEngine {
  public:
    explicit TencentRtcInnerEngine(std::uint64_t instance_index);
    ~TencentRtcInnerEngine();
    TencentRtcInnerEngine(const TencentRtcInnerEngine&) = delete;
    TencentRtcInnerEngine& operator=(const TencentRtcInnerEngine&) = delete;

    trtc::ITRTCCloud* cloud() const { return m_cloud; }
    std::uint64_t instance_index() const { return m_instance_index; }
    // The play observer that command 23 sets for a music id.
    TencentMusicHandler* music_handler() const { return m_music_handler.get(); }
    // The frame observers, made by config_shared_inner_instance; the cloud gets plain pointers.
    const std::shared_ptr<TencentVideoRenderObserver>& render_observer() const {
        return m_render_observer;
    }
    const std::shared_ptr<TencentVideoProcessObserver>& process_observer() const {
        return m_process_observer;
    }
    // Which local source (TencentCamera 14, TencentScreen 15) the observers report frames under.
    void change_device_proto_ident(std::int32_t device);

    // The handle that entry 21_0 gives out: it owns one reference of the inner engine.
    struct Handle {
        std::shared_ptr<TencentRtcInnerEngine> engine;
    };

  private:
    friend void config_shared_inner_instance(TencentRtcInnerEngine& inner, TencentRtcEngine& root);

    trtc::ITRTCCloud* m_cloud = nullptr;
    std::shared_ptr<TencentVideoRenderObserver> m_render_observer;
    std::shared_ptr<TencentVideoProcessObserver> m_process_observer;
    std::uint64_t m_instance_index;
    // The SDK's callbacks of this instance, made by its configuration; released after the
    // sub-cloud is destroyed (nothing calls them then), the preload handler first.
    std::shared_ptr<TencentEventHandler> m_event_handler;
    std::shared_ptr<TencentMusicHandler> m_music_handler;
    std::shared_ptr<TencentPreloadHandler> m_preload_handler;
    std::mutex m_mutex;
};

// A new inner engine for the index, configured under the root, as a handle of entry 21_0.
TencentRtcInnerEngine::Handle* alloc_inner_engine(std::uint64_t index, TencentRtcEngine* root);
// Releases the handle's reference (a null handle is ignored); 0.
std::int32_t drop_inner_engine(void* handle);
void config_shared_inner_instance(TencentRtcInnerEngine& inner, TencentRtcEngine& root);
// The TRTC log level of the framework's level number (off 0 to trace 5).
trtc::TRTCLogLevel convert_to_lite_log_level(std::uint64_t level);
// Whether DEBUG_ENABLE_PROXY asks for the SDK's SOCKS5 proxy: set, not empty, and not "0",
// "no", "off" or "false" in any letter case.
bool debug_proxy_enabled(const char* value);

}  // namespace trtc_adapter
