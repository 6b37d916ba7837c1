#include "tencent_rtc_inner_engine.hpp"

#include <fmt/format.h>

#include <cstdlib>
#include <string>

#include "tencent_custom_video_capture.hpp"
#include "tencent_event_handler.hpp"
#include "tencent_live_logger.hpp"
#include "tencent_music_handlers.hpp"
#include "tencent_rtc_engine.hpp"
#include "tencent_video_process_observer.hpp"
#include "tencent_video_render_observer.hpp"
#include "trtc_adapter_entries.hpp"
#include "vizuzaror_base/values/ascii_case.hpp"
#include "vudo_base/set_proto_closure.hpp"

namespace trtc_adapter {

namespace {

constexpr const char* kProxyHost = "127.0.0.1";
constexpr std::uint32_t kProxyPort = 8898;

std::uintptr_t engine_address_of(const void* pointer) {
    return reinterpret_cast<std::uintptr_t>(pointer);
}

}  // namespace

bool debug_proxy_enabled(const char* value) {
    if (value == nullptr || *value == '\0') return false;
    const std::string lowered = vizuzaror_base::ascii_lower(value);
    return lowered != "0" && lowered != "no" && lowered != "off" && lowered != "false";
}

TencentRtcInnerEngine::TencentRtcInnerEngine(std::uint64_t instance_index)
    : m_instance_index(instance_index) {
    if (!debug_proxy_enabled(std::getenv("DEBUG_ENABLE_PROXY"))) {
        TencentLiveLogger::print_tencent_log_string_info(
            "proxy disabled by env: DEBUG_ENABLE_PROXY");
    } else {
        TencentLiveLogger::print_tencent_log_string_info(
            fmt::format("enable tencent socks5 proxy: {}:{}", kProxyHost, kProxyPort));
        if (auto* premier = trtc::getV2TXLivePremierShareInstance())
            premier->setSocks5Proxy(kProxyHost, kProxyPort, "", "",
                                    trtc::V2TXLiveSocks5ProxyConfig{});
    }
    m_cloud = trtc::getTRTCShareInstance()->createSubCloud();
    TencentLiveLogger::print_tencent_log_string_info(
        fmt::format("cloud_with_root pointer address: 0x{:X}", engine_address_of(m_cloud)));
}

TencentRtcInnerEngine::~TencentRtcInnerEngine() {
    // Capture threads send through the sub-cloud: they end before it does.
    stopAllCustomVideoCapture(m_cloud);
    // From here on the SDK calls nothing of this instance.
    trtc::getTRTCShareInstance()->destroySubCloud(m_cloud);
}

trtc::TRTCLogLevel convert_to_lite_log_level(std::uint64_t level) {
    switch (level) {
        case 0:
            return trtc::TRTCLogLevelFatal;
        case 1:
            return trtc::TRTCLogLevelError;
        case 2:
            return trtc::TRTCLogLevelWarn;
        case 3:
            return trtc::TRTCLogLevelInfo;
        case 4:
            return trtc::TRTCLogLevelDebug;
        case 5:
            return trtc::TRTCLogLevelVerbose;
        default:
            return trtc::TRTCLogLevelDebug;
    }
}

void TencentRtcInnerEngine::change_device_proto_ident(std::int32_t device) {
    std::lock_guard guard(m_mutex);
    if (m_process_observer) m_process_observer->ident().set_device(device);
    if (m_render_observer) m_render_observer->ident().set_device(device);
}

void config_shared_inner_instance(TencentRtcInnerEngine& inner, TencentRtcEngine& root) {
    trtc::ITRTCCloud* cloud = inner.cloud();
    TencentLiveLogger::print_tencent_log_string_info(
        fmt::format("config_shared_inner_instance pointer: 0x{:X}", engine_address_of(cloud)));
    cloud->setLogCompressEnabled(false);
    std::size_t level = 0;
    cloud->setLogLevel(
        convert_to_lite_log_level(plugin_g_trtc_adapter_40_1_get_log_level_enumerate(&level)));
    std::string directory;
    const std::int32_t code = plugin_g_trtc_adapter_80_0_get_log_directory_path(
        &directory, &vudo_base::set_string_closure);
    TencentLiveLogger::print_tencent_log_string_info(
        fmt::format("plugin_g_trtc_adapter_10_1_get_log_directory_path result: {}, directory: {}",
                    code, directory));
    if (code == 0) cloud->setLogDirPath(directory.c_str());
    const auto index = static_cast<std::uint32_t>(inner.instance_index());
    inner.m_event_handler = std::make_shared<TencentEventHandler>(&root, index);
    inner.m_music_handler = std::make_shared<TencentMusicHandler>(&root, index);
    inner.m_preload_handler = std::make_shared<TencentPreloadHandler>(&root, index);
    cloud->addCallback(inner.m_event_handler.get());
    if (trtc::ITXAudioEffectManager* effects = cloud->getAudioEffectManager())
        effects->setPreloadObserver(inner.m_preload_handler.get());

    inner.m_render_observer = std::make_shared<TencentVideoRenderObserver>(&root, index);
    inner.m_process_observer = std::make_shared<TencentVideoProcessObserver>(&root, index);
    const std::int32_t format = TencentRtcEngine::convert_to_tencent_video_format();
    TencentLiveLogger::print_tencent_log_string_info(
        fmt::format("tencent live engine format used: {}, only support: {}, instance_index: {}",
                    format, static_cast<std::int32_t>(trtc::TRTCVideoPixelFormat_BGRA32), index));
    cloud->setLocalVideoRenderCallback(static_cast<trtc::TRTCVideoPixelFormat>(format),
                                       trtc::TRTCVideoBufferType_Buffer,
                                       inner.m_render_observer.get());
    cloud->setLocalVideoCustomProcessCallback(inner.m_process_observer.get());
}

TencentRtcInnerEngine::Handle* alloc_inner_engine(std::uint64_t index, TencentRtcEngine* root) {
    auto* handle =
        new TencentRtcInnerEngine::Handle{std::make_shared<TencentRtcInnerEngine>(index)};
    config_shared_inner_instance(*handle->engine, *root);
    return handle;
}

std::int32_t drop_inner_engine(void* handle) {
    delete static_cast<TencentRtcInnerEngine::Handle*>(handle);
    return 0;
}

}  // namespace trtc_adapter
