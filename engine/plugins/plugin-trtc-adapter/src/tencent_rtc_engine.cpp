/*
 * Keeps the register of engine roots and turns the numbers that commands carry into held engine
 * objects. The constructor adds each root to a process-wide set and makes it the sole entry of the
 * newest-root container. hold_instance checks the engine pointer against that set through
 * find_engine, asks the root's manager for the index and returns a shared_ptr. The set and the
 * container are guarded by m_instance_container_lock, which the constructor expects its caller to
 * hold and which find_engine takes itself.
 */
#include "tencent_rtc_engine.hpp"

#include <fmt/format.h>

#include <set>

#include "tencent_inner_manager.hpp"
#include "tencent_live_logger.hpp"
#include "tencent_rtc_inner_engine.hpp"
#include "trtc_adapter_entries.hpp"
#include "trtc_sdk/trtc_types.hpp"

namespace trtc_adapter {

std::mutex TencentRtcEngine::m_instance_container_lock;
std::mutex TencentRtcEngine::m_tencent_effect_lock;
std::vector<TencentRtcEngine*> TencentRtcEngine::g_tencent_engine_container;

namespace {

// Every root made in this process (under m_instance_container_lock); roots are never freed.
std::set<TencentRtcEngine*>& live_engines() {
    // Allocated once and not deleted, so no static destructor can remove the set while another
    // thread still looks up an engine during process exit.
    static auto* live = new std::set<TencentRtcEngine*>();  // used until the process ends
    return *live;
}

}  // namespace

TencentRtcEngine::TencentRtcEngine() {
    // A failing code is only logged and the root is registered all the same, so being in the set
    // does not prove a working manager; hold_instance checks the manager separately.
    const std::int32_t code =
        plugin_g_trtc_adapter_20_0_alloc_instance_manager(&m_instance_manager);
    if (code != 0)
        TencentLiveLogger::print_tencent_log_string_error(
            fmt::format("plugin_g_trtc_adapter_20_0_alloc_instance_manager err: {}", code));
    try {
        // Clearing first keeps the container at one element, so its front is the newest root.
        // Older roots stay in live_engines and remain valid engine pointers.
        g_tencent_engine_container.clear();
        g_tencent_engine_container.push_back(this);
        live_engines().insert(this);
        TencentLiveLogger::print_tencent_log_string_error(fmt::format(
            "[tencent_rtc_engine]new TencentRtcEngine,g_tencent_engine_container size: {}, first "
            "element: {}",
            g_tencent_engine_container.size(), fmt::ptr(g_tencent_engine_container.front())));
    } catch (...) {
        TencentLiveLogger::print_tencent_log_string_error("push engine to container err");
    }
}

TencentRtcEngine* TencentRtcEngine::get_first_engine() {
    return g_tencent_engine_container.empty() ? nullptr : g_tencent_engine_container.front();
}

// The lock is not recursive, so this must not be called by code that already holds it, such as the
// body of command 26.
TencentRtcEngine* TencentRtcEngine::find_engine(std::uint64_t engine_pointer) {
    std::lock_guard guard(m_instance_container_lock);
    auto* engine = reinterpret_cast<TencentRtcEngine*>(static_cast<std::uintptr_t>(engine_pointer));
    // The number is only compared with known addresses and not dereferenced, so an invented one
    // gives null. The result stays usable after the lock is released because roots are not freed.
    return live_engines().contains(engine) ? engine : nullptr;
}

std::expected<std::shared_ptr<TencentRtcInnerEngine>, std::string> TencentRtcEngine::hold_instance(
    std::uint64_t engine_pointer, std::uint64_t instance_index) {
    const auto failed = [](std::int32_t code) {
        return std::unexpected(
            fmt::format("plugin_g_trtc_adapter_20_2_manager_get_instance err: {}", code));
    };
    TencentRtcEngine* root = find_engine(engine_pointer);
    if (!root) return failed(-1);
    auto manager = TencentInnerManager::from_handle(root->m_instance_manager);
    if (!manager) return failed(-1);
    std::shared_ptr<TencentRtcInnerEngine> held;
    // The shared_ptr is copied inside the callback, so the caller's engine stays alive even if the
    // instance is dropped from the manager right afterwards.
    auto found = manager->with_instance(instance_index, [&](void* handle) {
        if (handle) held = static_cast<TencentRtcInnerEngine::Handle*>(handle)->engine;
    });
    if (!found) {
        TencentLiveLogger::print_tencent_log_string_error(
            "plugin_g_trtc_adapter_20_2_manager_get_instance error: " + found.error().detailed());
        return failed(-1);
    }
    if (!held) return failed(-1);
    return held;
}

std::int32_t TencentRtcEngine::convert_to_tencent_video_format() {
    return plugin_g_trtc_adapter_40_0_get_video_buffer_format_is_rgba()
               ? trtc::TRTCVideoPixelFormat_RGBA32
               : trtc::TRTCVideoPixelFormat_BGRA32;
}

std::int32_t TencentRtcEngine::convert_proto_role_type_to_tencent(std::int32_t role) {
    // An unknown role becomes anchor, not audience.
    return role == trtc::TRTCRoleAudience ? trtc::TRTCRoleAudience : trtc::TRTCRoleAnchor;
}

std::int32_t TencentRtcEngine::convert_proto_scene_to_tencent(std::int32_t scene) {
    return scene >= trtc::TRTCAppSceneLIVE && scene <= trtc::TRTCAppSceneVoiceChatRoom
               ? scene
               : trtc::TRTCAppSceneVideoCall;
}

}  // namespace trtc_adapter
