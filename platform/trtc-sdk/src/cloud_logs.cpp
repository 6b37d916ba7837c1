// A sub-cloud's log settings, experimental calls and version, and the call log's probes.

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

// A string literal lives as long as the process, so the pointer that getSDKVersion hands out stays
// valid and the caller must not free it.
constexpr const char* kVersion = "11.0.0.standin";

}  // namespace

void CloudInstance::setLogLevel(TRTCLogLevel level) {
    log(fmt::format("setLogLevel {}", static_cast<int>(level)));
}

void CloudInstance::setLogCompressEnabled(bool enabled) {
    log(fmt::format("setLogCompressEnabled {}", enabled));
}

void CloudInstance::setLogDirPath(const char* path) {
    // The directory changes before the call is recorded, so this call's own record is made with
    // the new directory already set.
    CallLog::instance().set_directory(text_of(path));
    log(fmt::format("setLogDirPath {}", text_of(path)));
}

// Nothing is carried out: a well-formed call is echoed with code 0. For example,
// {"api":"a","params":{"b":1}} gives {"api":"a","code":0,"params":{"b":1}}, and without params the
// answer holds an empty object. Input that fails the checks gives an empty string.
std::string CloudInstance::callExperimentalAPI(const char* json) {
    log(fmt::format("callExperimentalAPI {}", text_of(json)));
    // With exceptions turned off, malformed text yields a discarded value, tested below, instead
    // of throwing into the caller.
    const auto parsed = nlohmann::ordered_json::parse(text_of(json), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object() || !parsed.contains("api") ||
        !parsed["api"].is_string())
        return {};
    const std::string api = parsed["api"].get<std::string>();
    if (api.empty()) return {};
    nlohmann::ordered_json answer;
    answer["api"] = api;
    answer["code"] = 0;
    answer["params"] = parsed.value("params", nlohmann::ordered_json::object());
    return answer.dump();
}

const char* CloudInstance::getSDKVersion() {
    log("getSDKVersion");
    return kVersion;
}

std::vector<std::string> call_log() { return CallLog::instance().snapshot(); }

void clear_call_log() { CallLog::instance().clear(); }

}  // namespace trtc::standin
