/*
 * Keeps the process's single engine in a locked slot and runs its life from creation through
 * initialization to release. The exported functions and the probe's free functions reach the
 * engine through that slot, while queried interfaces hold a share of it and may outlive the
 * release. Calls on the engine's state take its own lock and pass check_ready first, so they are
 * refused before initialize and after shut_down. Where both locks are needed, the slot's is taken
 * before the engine's.
 */
#include "rtc_engine_impl.hpp"

#include <fmt/format.h>

#include <memory>
#include <mutex>

#include "call_log.hpp"
#include "engine_interfaces.hpp"
#include "media_devices.hpp"
#include "option_text.hpp"
#include "vidoz_sdk/vidoz_standin_probe.hpp"

namespace vidoz::standin {

// Used by both getVersion and getVidozSdkVersion, so the two report the same version.
constexpr const char* kVersion = "4.3.2.standin";
constexpr int kBuild = 1203;

namespace {

struct EngineSlot {
    std::mutex lock;
    std::shared_ptr<RtcEngineImpl> live;
};

// The slot is never deleted, so calls made while static objects are being destroyed still find a
// valid mutex.
EngineSlot& slot() {
    static auto* engine_slot = new EngineSlot();  // used until the process ends
    return *engine_slot;
}

}  // namespace

RtcEngineImpl::RtcEngineImpl() {
    // Each kind's current device starts as the machine's default one.
    for (const char* kind : {"video", "playback", "recording"}) {
        MediaDevice device;
        // A kind without a default device gets no entry here; device() then creates an empty one
        // on first use.
        if (MediaDevices::instance().default_device(kind, device) == 0) devices_[kind] = device.id;
    }
}

RtcEngineImpl::~RtcEngineImpl() { shut_down(); }

// A second call returns the same engine until it is released. The slot keeps ownership, so the
// caller must not delete the pointer. Creation through make_shared is what lets queryInterface use
// shared_from_this.
RtcEngineImpl* RtcEngineImpl::create() {
    std::lock_guard guard(slot().lock);
    if (!slot().live) slot().live = std::make_shared<RtcEngineImpl>();
    CallLog::instance().append("createVidozRtcEngine");
    return slot().live.get();
}

void RtcEngineImpl::release_live() {
    std::shared_ptr<RtcEngineImpl> engine;
    {
        std::lock_guard guard(slot().lock);
        // Empties the slot, so the next create makes a fresh engine. The shutdown happens outside
        // this lock because it waits for threads, and one of them calling live() would otherwise
        // block it forever.
        engine = std::move(slot().live);
    }
    CallLog::instance().append(engine ? "release" : "release (no engine)");
    if (engine) engine->shut_down();
    CallLog::instance().set_file("");
}

bool RtcEngineImpl::alive() {
    std::lock_guard guard(slot().lock);
    return slot().live != nullptr;
}

std::shared_ptr<RtcEngineImpl> RtcEngineImpl::live() {
    std::lock_guard guard(slot().lock);
    return slot().live;
}

int RtcEngineImpl::running_threads() {
    std::lock_guard guard(slot().lock);
    if (!slot().live) return 0;
    // Two cameras, one remote video and a running event thread give 2 + 1 + 1 = 4. Effects and
    // mixing are not counted.
    std::lock_guard engine_guard(slot().live->lock_);
    return static_cast<int>(slot().live->captures_.size() + slot().live->remote_videos_.size()) +
           (slot().live->events_.running() ? 1 : 0);
}

void RtcEngineImpl::shut_down() {
    std::map<media::VIDEO_SOURCE_TYPE, std::unique_ptr<CaptureThread>> cameras;
    std::map<ChannelKey, std::unique_ptr<CaptureThread>> remote_videos;
    std::vector<std::shared_ptr<ChannelPresence>> presences;
    {
        std::lock_guard guard(lock_);
        // Set first under the lock, so later calls fail in check_ready and cannot start new
        // threads while the old ones end.
        released_ = true;
        cameras = std::move(captures_);
        captures_.clear();
        remote_videos = std::move(remote_videos_);
        remote_videos_.clear();
        main_channel_.reset();
        ex_channels_.clear();
        std::lock_guard presences_guard(presences_lock_);
        for (auto& [key, presence] : presences_) {
            presence->mute();
            // Moving leaves null pointers in the map, hence the clear after the loop.
            presences.push_back(std::move(presence));
        }
        presences_.clear();
    }
    // The threads end here, outside lock_, so a callback waiting for that lock can still finish.
    cameras.clear();
    remote_videos.clear();
    // Before the observer and the event thread go: no channel renders or reports afterwards.
    for (const auto& presence : presences) presence->leave();
    // Effects and mixing report their end through the event thread, so they stop before it does.
    effects_.stop_all();
    mixing_.stop();
    sink_.set_observer(nullptr);
    events_.stop();
}

// Takes no lock itself; the caller must hold lock_.
int RtcEngineImpl::check_ready() const {
    if (released_) return -ERR_NOT_INITIALIZED;
    if (!initialized_) return -ERR_NOT_INITIALIZED;
    return 0;
}

// The returned guard holds the lock even when code is not 0. The caller keeps it while using
// shared state and must drop it before calling an engine method that locks.
std::unique_lock<std::mutex> RtcEngineImpl::usable(int& code) {
    std::unique_lock guard(lock_);
    code = check_ready();
    return guard;
}

int RtcEngineImpl::initialize(const rtc::RtcEngineContext& context) {
    std::lock_guard guard(lock_);
    const std::string line = fmt::format(
        "initialize appId={} channelProfile={} audioScenario={} areaCode=0x{:X} logFile={} "
        "logSizeKB={} logLevel={} handler={}",
        text_of(context.appId), static_cast<int>(context.channelProfile), context.audioScenario,
        context.areaCode, text_of(context.logConfig.filePath), context.logConfig.fileSizeInKB,
        static_cast<int>(context.logConfig.level),
        context.eventHandler ? context.eventHandler->eventHandlerType() : "none");
    // Each refusal returns before any state changes, so a call with an empty app id or no handler
    // can be repeated with better arguments. After one success, further calls get -ERR_REFUSED.
    if (released_) return record(line, -ERR_NOT_INITIALIZED);
    if (initialized_) return record(line, -ERR_REFUSED);
    if (text_of(context.appId).empty()) return record(line, -ERR_INVALID_APP_ID);
    if (!context.eventHandler) return record(line, -ERR_INVALID_ARGUMENT);
    initialized_ = true;
    // Only the pointer is stored, so the handler must stay valid until the engine is released.
    handler_ = context.eventHandler;
    profile_ = context.channelProfile;
    if (context.logConfig.filePath) CallLog::instance().set_file(context.logConfig.filePath);
    return record(line, 0);
}

int RtcEngineImpl::queryInterface(INTERFACE_ID_TYPE iid, void** inter) {
    std::lock_guard guard(lock_);
    const std::string line = fmt::format("queryInterface iid={}", static_cast<int>(iid));
    if (const int code = check_ready()) return record(line, code);
    if (!inter) return record(line, -ERR_INVALID_ARGUMENT);
    // The interface receives a shared pointer to the engine. *inter is written only on success and
    // keeps its old value otherwise.
    IInterface* made = make_interface(shared_from_this(), iid);
    if (!made) return record(line, -ERR_NOT_SUPPORTED);
    *inter = made;
    return record(line, 0);
}

// Skips check_ready, so it answers before initialize too. The text is a constant that the caller
// must not free.
const char* RtcEngineImpl::getVersion(int* build) {
    if (build) *build = kBuild;
    CallLog::instance().append("getVersion");
    return kVersion;
}

bool engine_alive() { return RtcEngineImpl::alive(); }

int running_thread_count() { return RtcEngineImpl::running_threads(); }

}  // namespace vidoz::standin

// Works on the slot rather than on an object, so a repeated call finds no engine and is merely
// logged.
void vidoz::rtc::IRtcEngine::release(bool sync) {
    // Both forms end every engine thread before returning.
    vidoz::standin::CallLog::instance().append(fmt::format("IRtcEngine::release sync={}", sync));
    vidoz::standin::RtcEngineImpl::release_live();
}

extern "C" VIDOZ_SDK_API vidoz::rtc::IRtcEngine* createVidozRtcEngine() {
    return vidoz::standin::RtcEngineImpl::create();
}

// Needs no engine and, unlike getVersion, leaves no line in the call log.
extern "C" VIDOZ_SDK_API const char* getVidozSdkVersion(int* build) {
    if (build) *build = vidoz::standin::kBuild;
    return vidoz::standin::kVersion;
}
