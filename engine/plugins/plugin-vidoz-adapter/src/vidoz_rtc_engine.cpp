#include "vidoz_rtc_engine.hpp"

#include <fmt/format.h>

#include <set>

#include "temporary_video_frame_observer.hpp"
#include "vidoz_adapter_entries.hpp"
#include "vidoz_logger.hpp"
#include "vidoz_rtc_event_handler.hpp"

namespace vidoz_adapter {

std::shared_mutex VidozRtcEngine::m_vidoz_engine_lock;

namespace {

// Every wrapper that command 13 completed in this process (under the engine lock); wrappers are
// never freed, so a handle keeps naming its wrapper after release.
std::set<VidozRtcEngine*>& live_engines() {
    static auto* live = new std::set<VidozRtcEngine*>();  // used until the process ends
    return *live;
}

// The lazy query of one device manager, serialised per manager kind across all engines.
template <class Manager>
vidoz::util::AutoPtr<Manager>& get_or_init_video_audio_manager_generic(
    std::mutex& get_or_init_lock, VidozRtcEngine& engine, vidoz::util::AutoPtr<Manager>& member,
    vidoz::INTERFACE_ID_TYPE iid, const char* name, std::string& error) {
    std::lock_guard guard(get_or_init_lock);
    if (!member && !member.queryInterface(engine.m_rtc_engine, iid)) {
        if (!error.empty()) error += ", ";
        error += fmt::format("{} err: {}", name, false);
    }
    return member;
}

}  // namespace

VidozRtcEngine::VidozRtcEngine()
    : m_event_handler(std::make_unique<VidozRtcEventHandler>(this, 0)),
      m_second_event_handler(std::make_unique<VidozRtcEventHandler>(this, 1)) {}

VidozRtcEngine::~VidozRtcEngine() = default;

std::uint64_t VidozRtcEngine::handle() const {
    return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(this));
}

VidozRtcEngine* VidozRtcEngine::find_engine(std::uint64_t handle) {
    auto* engine = reinterpret_cast<VidozRtcEngine*>(static_cast<std::uintptr_t>(handle));
    return live_engines().contains(engine) ? engine : nullptr;
}

bool VidozRtcEngine::engine_in_use(const vidoz::rtc::IRtcEngine* engine,
                                   const VidozRtcEngine* except) {
    for (const VidozRtcEngine* wrapper : live_engines())
        if (wrapper != except && wrapper->m_rtc_engine == engine) return true;
    return false;
}

void VidozRtcEngine::keep_engine(std::unique_ptr<VidozRtcEngine> engine) {
    live_engines().insert(engine.release());
}

std::expected<VidozRtcEngine::Held, std::string> VidozRtcEngine::hold_engine(std::uint64_t handle) {
    std::shared_lock lock(m_vidoz_engine_lock);
    VidozRtcEngine* engine = find_engine(handle);
    if (!engine)
        return std::unexpected(
            fmt::format("engine pointer is no engine of this process: {}", handle));
    if (!engine->m_rtc_engine_ex || !engine->m_rtc_engine)
        return std::unexpected(std::string("vidoz live engine released"));
    return Held(std::move(lock), engine);
}

std::int32_t VidozRtcEngine::set_observer_read_write(bool read_write) {
    if (m_video_frame_observer) {
        m_video_frame_observer->set_read_write(read_write);
        return 0;
    }
    m_video_frame_observer = std::make_unique<TemporaryVideoFrameObserver>(this, read_write);
    return m_media_engine->registerVideoFrameObserver(m_video_frame_observer.get());
}

vidoz::util::AutoPtr<vidoz::rtc::IVideoDeviceManager>& VidozRtcEngine::get_or_init_video_manager(
    std::string& error) {
    static std::mutex get_or_init_lock;
    return get_or_init_video_audio_manager_generic(get_or_init_lock, *this, m_video_device_manager,
                                                   vidoz::VIDOZ_IID_VIDEO_DEVICE_MANAGER,
                                                   "VIDOZ_IID_VIDEO_DEVICE_MANAGER", error);
}

vidoz::util::AutoPtr<vidoz::rtc::IAudioDeviceManager>& VidozRtcEngine::get_or_init_audio_manager(
    std::string& error) {
    static std::mutex get_or_init_lock;
    return get_or_init_video_audio_manager_generic(get_or_init_lock, *this, m_audio_device_manager,
                                                   vidoz::VIDOZ_IID_AUDIO_DEVICE_MANAGER,
                                                   "VIDOZ_IID_AUDIO_DEVICE_MANAGER", error);
}

vidoz::media::base::VIDEO_PIXEL_FORMAT VidozRtcEngine::c_13_convert_to_engine_format() {
    return plugin_g_vidoz_adapter_40_0_get_video_buffer_format_is_rgba()
               ? vidoz::media::base::VIDEO_PIXEL_RGBA
               : vidoz::media::base::VIDEO_PIXEL_BGRA;
}

}  // namespace vidoz_adapter
