/*
 * Runs the relay process for one process id. Set-up builds the play-through host, forwards its
 * start and stop callbacks as outgoing events, installs the exit hook, registers the request
 * handlers and enters the main loop. From then on the handlers work on the state in RelayState and
 * OutputHold and answer requests with text. The process id must be set before an event is sent or
 * a handler registered, and the host must exist before a handler runs, because both are
 * dereferenced directly.
 */
#include "through_run.hpp"

#include <fmt/format.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <optional>
#include <vector>

#include "audio_relay/output_hold.hpp"
#include "audio_relay/relay_state.hpp"
#include "audio_relay/through_events.hpp"
#include "distributed_notifications/notification_center.hpp"
#include "tool_base/cli.hpp"
#include "tool_base/logger.hpp"
#include "tool_base/main_loop.hpp"

namespace audio_relay {

namespace {

constexpr const char* kRun = "through(processId:proxiedId:logFilePath:)";

std::optional<std::string> selfProcessId;
// Kept so that the exit hook can unregister the handlers.
std::vector<distributed_notifications::ObserverToken> observers;

// Accepts only a string that is a 32-bit decimal from end to end: "73" gives 73, while a missing
// field, "", "-1", "73x" and "4294967296" give nullopt.
std::optional<UInt32> decimal_id(const std::optional<std::string>& text) {
    if (!text || text->empty()) return std::nullopt;
    UInt32 value = 0;
    const char* end = text->data() + text->size();
    const auto [stop, error] = std::from_chars(text->data(), end, value, 10);
    if (error != std::errc() || stop != end) return std::nullopt;
    return value;
}

// A failed send is logged and goes no further, so the caller carries on.
void send(std::string_view event, const std::optional<std::string>& data) {
    if (auto sent = ThroughEvents::sendEvent(*selfProcessId, event, data); !sent)
        tool_base::logger().error(kRun, sent.error());
}

// Stops the host and answers "true" if stop returned 0. The flag is set only after that success,
// so a failed stop can be tried again; a repeated pause answers "true" without touching the host.
void pause(ThroughNotification& event) {
    constexpr const char* kFunction = "pause(notification:)";
    if (RelayState::throughIsPaused) {
        tool_base::logger().info(kFunction, "pause event called, throughIsPaused is true, ignore");
        event.answer("true");
        return;
    }
    const OSStatus status = RelayState::playThroughHost->stop();
    if (status == 0) RelayState::throughIsPaused = true;
    event.answer(status == 0 ? "true" : "false");
    tool_base::logger().info(kFunction, fmt::format("pause event called, stop status: {}", status));
}

void resume(ThroughNotification& event) {
    constexpr const char* kFunction = "resume(notification:)";
    tool_base::logger().info(kFunction, "resume event called");
    if (!RelayState::throughIsPaused) {
        tool_base::logger().info(kFunction, "through is not paused, ignore resume event");
        event.answer("true");
        return;
    }
    // Both volumes are set again before playback starts, which overrides changes made during the
    // pause. An id that is not set is skipped.
    if (OutputHold::proxyOutputDeviceId)
        OutputHold::setVolume(*OutputHold::proxyOutputDeviceId, DeviceType::proxy);
    if (OutputHold::proxiedOutputDeviceId)
        OutputHold::setVolume(*OutputHold::proxiedOutputDeviceId, DeviceType::proxied);
    if (RelayState::playThroughHost->start() == 0) {
        // Cleared only once start has returned 0, so after a failure the relay still counts as
        // paused and another resume can retry.
        RelayState::throughIsPaused = false;
        event.answer("true");
        return;
    }
    tool_base::logger().error(kFunction, "audio router resume fail");
    event.answer("false");
}

// Moves the relay to the device id in the "data" field. An id of 0 is valid and keeps the current
// proxied device. The answer "true" tells that the id was readable; a device lookup that fails
// goes to the log.
void reset(ThroughNotification& event) {
    constexpr const char* kFunction = "reset(notification:)";
    tool_base::logger().info(kFunction, "reset event called");
    const auto data = event.getField("data");
    const auto id = decimal_id(data);
    if (!id) {
        tool_base::logger().error(
            kFunction, "reset audio router input data is invalid " + data.value_or("nil"));
        event.answer("false");
        return;
    }
    // A parsed id implies that `data` holds a value, so it can be dereferenced here.
    tool_base::logger().info(kFunction, "reset audio router to proxied device id: " + *data);
    OutputHold::setVolume(*id, DeviceType::proxied);
    OutputHold::changeProxiedDevice(*id);
    event.answer("true");
}

void status(ThroughNotification& event) {
    const auto& engine = RelayState::playThroughHost->playThrough;
    // A null engine counts as not running.
    const bool audioRouter = engine && engine->isRunning();
    // Doubled braces are fmt's escape for literal ones. With the engine running, the monitor on
    // and device 73 the text is {"audioRouter": true, "outoutMonitor": true, "proxiedDeviceId":
    // 73}; an unset device is reported as 0.
    const std::string text =
        fmt::format("{{\"audioRouter\": {}, \"outoutMonitor\": {}, \"proxiedDeviceId\": {}}}",
                    audioRouter, OutputHold::outputDeviceChangeEventMonitorIsRunning,
                    OutputHold::proxiedOutputDeviceId.value_or(0));
    tool_base::logger().info("status(notification:)", text);
    event.answer(text);
}

// A handler that fails to register is logged and left out, and the remaining ones are still
// registered.
void registerObserver() {
    using Handler = void (*)(ThroughNotification&);
    const std::pair<std::string_view, Handler> handlers[] = {
        {"pause", pause}, {"resume", resume}, {"reset", reset}, {"status", status}};
    for (const auto& [name, handler] : handlers) {
        auto token = ThroughEvents::answerEvent(*selfProcessId, name, handler);
        if (token)
            observers.push_back(*token);
        else
            tool_base::logger().error("registerObserver()", token.error());
    }
}

void removeObserver() {
    for (const auto& token : observers)
        distributed_notifications::NotificationCenter::defaultCenter().removeObserver(token);
    observers.clear();
}

}  // namespace

void through(const std::string& processId, UInt32 proxiedId, const std::string& logFilePath) {
    // Unbuffered, so output reaches a reader at once even when stdout is a pipe.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    selfProcessId = processId;
    tool_base::Logger::setLogFilePath(logFilePath);
    tool_base::logger().info(kRun, "set Logger path to: " + logFilePath);
    RelayState::playThroughHost = std::make_unique<CAPlayThroughHost>(proxiedId);
    auto& host = *RelayState::playThroughHost;
    tool_base::logger().info(
        kRun, fmt::format("through run: processId: {}, proxiedId: {}, logPath: {}", processId,
                          proxiedId, logFilePath));
    host.onStart = [](bool started) {
        send("onStart", started ? "true" : "false");
        tool_base::logger().info(kRun,
                                 fmt::format("out event on start triggered data: {}", started));
    };
    host.onStop = [](bool stopped) {
        send("onStop", stopped ? "true" : "false");
        tool_base::logger().info(kRun,
                                 fmt::format("out event on stop triggered data: {}", stopped));
    };
    // The hold ends first, so the user's devices are restored before the host stops. The final
    // onStop carries no data, unlike the "true" or "false" sent by the host callback. `proxiedId`
    // is captured by value because the hook runs later.
    tool_base::CLI::setOnExit([proxiedId] {
        OutputHold::stopHoldOutputDevice();
        if (proxiedId != 0) RelayState::playThroughHost->stop();
        send("onStop", std::nullopt);
        removeObserver();
        tool_base::logger().info("onExit()", "onExit event, stop hold output device, exit(0)");
        tool_base::CLI::exitProcess(0);
    });
    // Comes after the host, its callbacks and the exit hook are in place, so a request that
    // arrives at once finds them ready.
    registerObserver();
    // With id 0 the host is not started here; a reset with a nonzero id builds an engine for that
    // device and starts it.
    if (proxiedId != 0) host.start();
    const auto pid = ::getpid();
    tool_base::logger().info(kRun, fmt::format("audio through process pid: {}", pid));
    // This onStart carries the pid, for example "4711", where the one from the host callback
    // carries "true" or "false".
    send("onStart", std::to_string(pid));
    tool_base::MainLoop::shared().run();
    tool_base::CLI::exitProcess(0);
    std::abort();  // exitProcess returns only while an exit is in progress
}

}  // namespace audio_relay
