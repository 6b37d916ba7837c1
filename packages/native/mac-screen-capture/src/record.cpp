#include "mac_screen_capture/record.hpp"

#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include "mac_screen_capture/audio_device_list.hpp"
#include "mac_screen_capture/capture.hpp"
#include "mac_screen_capture/capture_events.hpp"
#include "mac_screen_capture/devices.hpp"
#include "mac_screen_capture/options.hpp"
#include "mac_screen_capture/rename_video_file.hpp"
#include "tool_base/cli.hpp"
#include "tool_base/logger.hpp"
#include "tool_base/main_loop.hpp"
#include "tool_base/print.hpp"

namespace mac_screen_capture {
namespace {

using distributed_notifications::ObserverToken;
using tool_base::describe;
using tool_base::logger;

constexpr std::string_view kRecord = "record(options:processId:)";

// The capture device of a CoreAudio input device: the input list's device of that identifier,
// its name looked up among the capture devices. None where a step finds nothing.
std::shared_ptr<av_capture::CaptureDevice> captureDeviceOf(std::uint32_t audioDeviceId) {
    const AudioDeviceList inputs(true);
    const auto device = std::ranges::find(inputs.devices, audioDeviceId, &Device::identifier);
    if (device == inputs.devices.end()) return nullptr;
    const auto found = Devices::getAudioDeviceByName(device->name);
    return found ? av_capture::CaptureDevice::deviceWithUniqueID(found->id) : nullptr;
}

// Decimal digits only, within 32 bits.
std::optional<std::uint32_t> decimal_u32(const std::string& text) {
    std::uint32_t value = 0;
    const auto [end, parsed] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || parsed != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

void send(const std::string& processId, std::string_view event,
          std::optional<std::string> data = std::nullopt) {
    if (auto sent = CaptureEvents::sendEvent(processId, event, data); !sent)
        logger().error(kRecord, "sendEvent failed: " + sent.error());
}

// Once the run has ended its recorder, the exit hook is spent: the end sends nothing more.
void disarm_exit_hook() {
    tool_base::Once& once = tool_base::CLI::once();
    std::lock_guard hold(once.lock);
    once.hasRun = true;
}

void set_callbacks(Capture& recorder, const std::string& processId,
                   std::shared_ptr<std::vector<ObserverToken>> tokens) {
    recorder.onStart = [processId](bool started) {
        send(processId, "onStart", describe(started));
        logger().info("onStart", "out event on start triggered data: " + describe(started));
    };
    recorder.onPause = [processId] { send(processId, "onPause"); };
    recorder.onResume = [processId] { send(processId, "onResume"); };
    recorder.onFinish = [processId](const Capture::Finished& finished) {
        std::string data;
        if (const auto* path = std::get_if<std::string>(&finished)) {
            logger().info("onFinish", "record file path success: " + *path);
            data = renameVideoFile(*path);
        } else {
            logger().info("onFinish",
                          "record file path error: " +
                              std::get<av_capture::CaptureError>(finished).description());
        }
        send(processId, "onFinish", data);
    };
    recorder.onError = [processId](const av_capture::CaptureError& error) {
        send(processId, "onError", error.description());
    };
    recorder.onStop = [processId, tokens](bool stopped) {
        logger().info("onStop", "trigger recorder.onStop result: " + describe(stopped));
        send(processId, "onStop", describe(stopped));
        for (const auto& token : *tokens)
            distributed_notifications::NotificationCenter::defaultCenter().removeObserver(token);
        disarm_exit_hook();
        tool_base::CLI::exitProcess(0);
    };
}

void answer_events(const std::shared_ptr<Capture>& recorder, const std::string& processId,
                   std::vector<ObserverToken>& tokens);

}  // namespace

void record(const std::string& optionsText, const std::string& processId) {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    const Options options = decodeOptions(optionsText);
    const std::uint32_t screenId =
        options.screenId == 0 ? Devices::mainDisplayID() : options.screenId;
    // A screen id that names no display fails the recorder's construction (invalidScreen).
    if (options.cropRect) {
        if (const auto frame = Devices::screenFrame(screenId))
            checkCropRect(*options.cropRect, screenId, *frame);
    }
    setOutputFilePrefix(options.outputFilePrefix);
    tool_base::Logger::setFileForm(tool_base::Logger::FileForm::FilePath);
    tool_base::Logger::setLogFilePath(options.logFilePath);

    const auto audioDevice =
        options.audioDeviceId == 0 ? nullptr : captureDeviceOf(options.audioDeviceId);
    logger().info(kRecord,
                  "inputAudioDevice: " + (audioDevice ? audioDevice->description() : "nil"));
    auto made = Capture::make(options.destination, options.framesPerSecond, options.cropRect,
                              options.showCursor, options.highlightClicks, screenId, audioDevice,
                              options.videoCodec, 1.0);
    if (!made) throw std::runtime_error(made.error());
    std::shared_ptr<Capture> recorder = *made;

    auto tokens = std::make_shared<std::vector<ObserverToken>>();
    set_callbacks(*recorder, processId, tokens);
    tool_base::CLI::setOnExit([recorder] {
        logger().info("onExit", "trigger CLI.onExit");
        recorder->stop();
    });
    answer_events(recorder, processId, *tokens);
    recorder->start(options.hostProcessName);
    logger().info(kRecord, fmt::format("recorder process pid: {}", ::getpid()));
    send(processId, "onStart", "true");
    tool_base::MainLoop::shared().run();
    tool_base::CLI::exitProcess(0);
}

namespace {

void answer_events(const std::shared_ptr<Capture>& recorder, const std::string& processId,
                   std::vector<ObserverToken>& tokens) {
    const auto answering = [&](std::string_view event, auto handler) {
        auto token = CaptureEvents::answerEvent(processId, event, handler);
        if (token)
            tokens.push_back(*token);
        else
            logger().error(kRecord, "answerEvent failed: " + token.error());
    };
    answering("pause", [recorder](CaptureNotification&) {
        logger().info("answerEvent", "InEvent: pause");
        recorder->pause();
    });
    answering("resume", [recorder](CaptureNotification&) {
        logger().info("answerEvent", "InEvent: resume");
        recorder->resume();
    });
    // Answered first: the stop ends the process.
    answering("stop", [recorder](CaptureNotification& event) {
        logger().info("answerEvent", "InEvent: stop");
        event.answer();
        recorder->stop();
    });
    answering("isPaused", [recorder](CaptureNotification& event) {
        event.answer(describe(recorder->isPaused()));
    });
    answering("status", [recorder](CaptureNotification& event) {
        event.answer(fmt::format("{{\"recording\": {}, \"chunkCount\": {}}}",
                                 describe(recorder->isRecording()), recorder->outputChunkCount()));
    });
    answering("addAudioInput", [recorder](CaptureNotification& event) {
        const auto data = event.getField("data");
        if (!data) {
            event.answer("false");
            logger().info("answerEvent", "InEvent: addAudioInput no data argument");
            return;
        }
        logger().info("answerEvent", "InEvent: addAudioInput " + *data);
        const auto identifier = decimal_u32(*data);
        const auto device = identifier ? captureDeviceOf(*identifier) : nullptr;
        event.answer(describe(device && recorder->addAudioInput(device->uniqueID())));
    });
}

}  // namespace

}  // namespace mac_screen_capture
