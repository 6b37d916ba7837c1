// A sub-cloud's publishing tasks: their records in the call log and their reports.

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
#include "cloud_instance.hpp"
#include "device_manager.hpp"
#include "loopback_rooms/room_frame.hpp"
#include "screen_sources.hpp"
#include "trtc_sdk/trtc_standin_probe.hpp"

namespace trtc::standin {

namespace {

// The message of a publishing task's report: empty on success.
std::string publish_message(std::int32_t code) {
    return code == 0 ? std::string() : fmt::format("publishing failed: {}", code);
}

}  // namespace

namespace {

// A nonzero numeric room wins over a text one. The marks keep both kinds apart in the log: user u
// in numeric room 42 reads u@#42, and in a text room named 42 it reads u@'42'.
std::string user_text(const TRTCUser* user) {
    if (!user) return "none";
    return fmt::format("{}@{}", text_of(user->userId),
                       user->intRoomId != 0 ? fmt::format("#{}", user->intRoomId)
                                            : fmt::format("'{}'", text_of(user->strRoomId)));
}

// The records of one publishing call as the call log shows them.
std::string publish_text(const TRTCPublishTarget* target, const TRTCStreamEncoderParam* params,
                         const TRTCStreamMixingConfig* config) {
    // The log line is written before check_publish has looked at the records, so each of the three
    // may be null here. A null target shows as mode -1, and a null record of the other two adds
    // nothing.
    std::string text = fmt::format("mode: {}", target ? static_cast<int>(target->mode) : -1);
    if (target) {
        // The size field alone bounds the loop, so the array must hold at least that many entries.
        for (std::uint32_t at = 0; at < target->cdnUrlListSize; ++at)
            text += fmt::format(", cdn: {}", text_of(target->cdnUrlList[at].rtmpUrl));
        text += ", mix identity: " + user_text(target->mixStreamIdentity);
    }
    if (params)
        text += fmt::format(", video: {}x{}@{}", params->videoEncodedWidth,
                            params->videoEncodedHeight, params->videoEncodedFPS);
    if (config) {
        for (std::uint32_t at = 0; at < config->videoLayoutListSize; ++at)
            text += ", layout: " + user_text(config->videoLayoutList[at].fixedVideoUser);
        for (std::uint32_t at = 0; at < config->audioMixUserListSize; ++at)
            text += ", audio: " + user_text(&config->audioMixUserList[at]);
        text += fmt::format(", watermarks: {}", config->watermarkListSize);
    }
    return text;
}

// The first failing check of a publishing call's records, or 0.
std::int32_t check_publish(const TRTCPublishTarget* target, const TRTCStreamMixingConfig* config) {
    // The null test has to come first, because the mode is read through the pointer.
    if (!target || target->mode == TRTCPublishModeUnknown) return ERR_PUBLISH_TARGET_INVALID;
    // The two mixing modes need a mixing configuration; other known modes pass with a null one.
    const bool mixing =
        target->mode == TRTCPublishMixStreamToCdn || target->mode == TRTCPublishMixStreamToRoom;
    if (mixing && !config) return ERR_PUBLISH_TARGET_INVALID;
    return 0;
}

}  // namespace

// The records are checked without the lock, then the room state is checked and the task registered
// under it. A failure uses up no task number, and the callback gets an empty task id along with
// the code.
void CloudInstance::startPublishMediaStream(TRTCPublishTarget* target,
                                            TRTCStreamEncoderParam* params,
                                            TRTCStreamMixingConfig* config) {
    log("startPublishMediaStream " + publish_text(target, params, config));
    std::int32_t code = check_publish(target, config);
    std::string task;
    {
        std::lock_guard guard(lock_);
        // The room is looked at when the records have passed, so an invalid target is reported
        // even outside a room.
        if (code == 0 && !in_room_) code = ERR_NOT_IN_ROOM;
        if (code == 0) {
            task = fmt::format("task-{}", next_task_++);
            publish_tasks_.insert(task);
        }
    }
    // The lambda owns copies of the task id and the code, so it does not depend on this call's
    // locals. The message text is a temporary that lasts just for the callback, so a receiver that
    // wants to keep it must copy it.
    report([task, code](ITRTCCloudCallback& callback) {
        callback.onStartPublishMediaStream(task.c_str(), code, publish_message(code).c_str(),
                                           nullptr);
    });
}

void CloudInstance::updatePublishMediaStream(const char* taskId, TRTCPublishTarget* target,
                                             TRTCStreamEncoderParam* params,
                                             TRTCStreamMixingConfig* config) {
    const std::string task = text_of(taskId);
    log(fmt::format("updatePublishMediaStream {} {}", task, publish_text(target, params, config)));
    std::int32_t code = check_publish(target, config);
    {
        std::lock_guard guard(lock_);
        // A task is known from its successful start until its stop. An update leaves that set
        // unchanged; the new records go to the log and the checks.
        if (code == 0 && !publish_tasks_.contains(task)) code = ERR_PUBLISH_TASK_UNKNOWN;
    }
    report([task, code](ITRTCCloudCallback& callback) {
        callback.onUpdatePublishMediaStream(task.c_str(), code, publish_message(code).c_str(),
                                            nullptr);
    });
}

void CloudInstance::stopPublishMediaStream(const char* taskId) {
    const std::string task = text_of(taskId);
    log("stopPublishMediaStream " + task);
    std::int32_t code = 0;
    {
        std::lock_guard guard(lock_);
        // erase returns how many entries it removed, which makes lookup and removal one step under
        // the lock. Of two stops for the same id, the second gets ERR_PUBLISH_TASK_UNKNOWN. The
        // room state is not asked, so a task can still be stopped after the room has been left.
        if (publish_tasks_.erase(task) == 0) code = ERR_PUBLISH_TASK_UNKNOWN;
    }
    report([task, code](ITRTCCloudCallback& callback) {
        callback.onStopPublishMediaStream(task.c_str(), code, publish_message(code).c_str(),
                                          nullptr);
    });
}

}  // namespace trtc::standin
