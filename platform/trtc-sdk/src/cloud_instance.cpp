// The cloud and its sub-clouds: their registry, callbacks and reports, and the probes over
// every live sub-cloud.

#include "cloud_instance.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

#include "call_log.hpp"
#include "device_manager.hpp"
#include "loopback_rooms/room_frame.hpp"
#include "screen_sources.hpp"
#include "trtc_sdk/trtc_standin_probe.hpp"

namespace trtc::standin {

namespace {

// The registry of sub-clouds. lock guards live and next_number; synchronous is atomic because
// set_synchronous writes it without the lock. Numbers begin at 1, as 0 is the shared instance's.
struct SubClouds {
    std::mutex lock;
    std::vector<std::unique_ptr<CloudInstance>> live;
    std::uint64_t next_number = 1;
    std::atomic<bool> synchronous{false};
};

SubClouds& sub_clouds() {
    static SubClouds* clouds = new SubClouds();  // used until the process ends
    return *clouds;
}

}  // namespace

std::string text_of(const char* text) { return text ? text : ""; }

CloudInstance::CloudInstance(std::uint64_t number, bool is_share, bool synchronous)
    : number_(number),
      is_share_(is_share),
      events_(synchronous ? standin_kit::EventMode::synchronous : standin_kit::EventMode::threaded),
      effects_(number) {}

CloudInstance::~CloudInstance() { shut_down(); }

// The room is left while the callbacks are still listed; clearing the list then leaves later
// reports nobody to call. The events must stop here, because queued reports use lock_ and
// callbacks_, which are destroyed before events_. After destroySubCloud the destructor runs this
// again, so each step has to bear a second run.
void CloudInstance::shut_down() {
    {
        std::unique_lock guard(lock_);
        if (in_room_) leave_room_locked(guard);
        callbacks_.clear();
    }
    stop_camera();
    effects_.stop_all();
    events_.stop();
}

void CloudInstance::log(const std::string& text) const {
    CallLog::instance().append(fmt::format("cloud {} {}", number_, text));
}

// The list is read when the event runs, so a callback added after posting still gets the report.
// Calling on a copy with lock_ released lets a callback use addCallback and other methods that
// take lock_.
void CloudInstance::report(std::function<void(ITRTCCloudCallback&)> report) {
    events_.post([this, report] {
        std::vector<ITRTCCloudCallback*> callbacks;
        {
            std::lock_guard guard(lock_);
            callbacks = callbacks_;
        }
        for (ITRTCCloudCallback* callback : callbacks) report(*callback);
    });
}

ITRTCCloud* CloudInstance::createSubCloud() {
    if (!is_share_) {
        log("createSubCloud refused: not the shared instance");
        return nullptr;
    }
    auto& clouds = sub_clouds();
    std::lock_guard guard(clouds.lock);
    clouds.live.push_back(
        std::make_unique<CloudInstance>(clouds.next_number++, false, clouds.synchronous.load()));
    // next_number has already moved on: the first sub-cloud gets 1, leaving 2, and 2 - 1 is
    // logged.
    log(fmt::format("createSubCloud cloud {}", clouds.next_number - 1));
    return clouds.live.back().get();
}

// Takes the sub-cloud out of the registry under the lock but shuts it down after releasing it.
// Otherwise a callback asking for live_sub_clouds could wait for the lock while the shutdown waits
// for that callback.
void CloudInstance::destroySubCloud(ITRTCCloud* subCloud) {
    std::unique_ptr<CloudInstance> ending;
    {
        auto& clouds = sub_clouds();
        std::lock_guard guard(clouds.lock);
        const auto found = std::ranges::find_if(
            clouds.live, [&](const auto& cloud) { return cloud.get() == subCloud; });
        if (!is_share_ || found == clouds.live.end()) {
            log("destroySubCloud ignored: no sub-cloud of the shared instance");
            return;
        }
        ending = std::move(*found);
        clouds.live.erase(found);
    }
    log(fmt::format("destroySubCloud cloud {}", ending->number_));
    ending->shut_down();
}

void CloudInstance::addCallback(ITRTCCloudCallback* callback) {
    log("addCallback");
    std::lock_guard guard(lock_);
    // Null is ignored, and a callback added twice is listed once, so it gets each report once.
    if (callback && std::ranges::find(callbacks_, callback) == callbacks_.end())
        callbacks_.push_back(callback);
}

void CloudInstance::removeCallback(ITRTCCloudCallback* callback) {
    log("removeCallback");
    std::lock_guard guard(lock_);
    std::erase(callbacks_, callback);
}

void CloudInstance::report_probe(std::function<void(ITRTCCloudCallback&)> report_one) {
    report([report_one](ITRTCCloudCallback& callback) { report_one(callback); });
}

// The observer is looked up when the event runs, not when it is posted; without one the probe is
// dropped.
void CloudInstance::report_music_probe(std::int32_t id,
                                       std::function<void(ITXMusicPlayObserver&)> report_one) {
    events_.post([this, id, report_one] {
        if (ITXMusicPlayObserver* observer = effects_.observer_of(id)) report_one(*observer);
    });
}

void CloudInstance::report_preload_probe(std::function<void(ITXMusicPreloadObserver&)> report_one) {
    events_.post([this, report_one] {
        if (ITXMusicPreloadObserver* observer = effects_.preload_observer()) report_one(*observer);
    });
}

namespace {

// The registry lock is held throughout, so no sub-cloud can be destroyed midway. report must not
// take that lock again: std::mutex is not recursive.
template <class Report>
void each_live_sub_cloud(const Report& report) {
    auto& clouds = sub_clouds();
    std::lock_guard guard(clouds.lock);
    for (const auto& cloud : clouds.live) report(*cloud);
}

}  // namespace

void report_room_event(std::function<void(ITRTCCloudCallback&)> report) {
    each_live_sub_cloud([&](CloudInstance& cloud) { cloud.report_probe(report); });
}

void report_music_event(std::int32_t id, std::function<void(ITXMusicPlayObserver&)> report) {
    each_live_sub_cloud([&](CloudInstance& cloud) { cloud.report_music_probe(id, report); });
}

void report_preload_event(std::function<void(ITXMusicPreloadObserver&)> report) {
    each_live_sub_cloud([&](CloudInstance& cloud) { cloud.report_preload_probe(report); });
}

std::size_t live_sub_cloud_count() {
    auto& clouds = sub_clouds();
    std::lock_guard guard(clouds.lock);
    return clouds.live.size();
}

// Reaches only sub-clouds created later, since each takes its event mode in its constructor; the
// shared instance stays threaded.
void set_synchronous(bool synchronous) { sub_clouds().synchronous = synchronous; }

// The pointers are not owning and stay valid until destroySubCloud; the shared instance is not
// among them.
std::vector<ITRTCCloud*> live_sub_clouds() {
    auto& clouds = sub_clouds();
    std::lock_guard guard(clouds.lock);
    std::vector<ITRTCCloud*> live;
    for (const auto& cloud : clouds.live) live.push_back(cloud.get());
    return live;
}

// Compares addresses before using cloud, so a pointer outside the registry, the shared instance's
// included, gives false. Holding the registry lock through the render callback keeps the cloud
// alive but bars that callback from creating or destroying sub-clouds.
bool render_local_frame(ITRTCCloud* cloud, TRTCVideoFrame* frame) {
    auto& clouds = sub_clouds();
    std::lock_guard guard(clouds.lock);
    const auto found =
        std::ranges::find_if(clouds.live, [&](const auto& live) { return live.get() == cloud; });
    return found != clouds.live.end() && (*found)->render_local(frame);
}

bool render_remote_frame(ITRTCCloud* cloud, const std::string& user, TRTCVideoStreamType stream,
                         TRTCVideoFrame* frame) {
    auto& clouds = sub_clouds();
    std::lock_guard guard(clouds.lock);
    const auto found =
        std::ranges::find_if(clouds.live, [&](const auto& live) { return live.get() == cloud; });
    return found != clouds.live.end() && (*found)->render_remote(user, stream, frame);
}

}  // namespace trtc::standin

namespace trtc {

// Built on first use and kept out of the registry, so the probes pass it by.
ITRTCCloud* getTRTCShareInstance() {
    static auto* share = new standin::CloudInstance(0, true, false);  // never destroyed
    return share;
}

}  // namespace trtc
