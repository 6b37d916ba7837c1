/*
 * Owns the play-through engine and rebuilds it when the physical format of an input stream
 * changes. Construction first has OutputHold settle the devices, then builds the engine from the
 * ids stored there. A format change arrives on a serial dispatch queue and is passed to the main
 * loop, where the engine is deleted and made again for the same two devices. The queue and
 * listener block live from creation to deletion of an engine, and the listeners must be removed
 * while both still exist.
 */
#include "audio_relay/ca_play_through_host.hpp"

#include <fmt/format.h>

#include "audio_relay/check_err.hpp"
#include "audio_relay/output_hold.hpp"
#include "tool_base/logger.hpp"
#include "tool_base/main_loop.hpp"

namespace audio_relay {

namespace {

AudioObjectPropertyAddress property_at(
    AudioObjectPropertySelector selector,
    AudioObjectPropertyScope scope = kAudioObjectPropertyScopeGlobal) {
    return {selector, scope, kAudioObjectPropertyElementMain};
}

const AudioObjectPropertyAddress kPhysicalFormat = property_at(kAudioStreamPropertyPhysicalFormat);

}  // namespace

CAPlayThroughHost::CAPlayThroughHost(AudioObjectID proxiedDeviceId) {
    // This runs before the ids are read below, since they come from OutputHold's shared fields.
    OutputHold::initHoldDevice(proxiedDeviceId);
    OutputHold::startHoldOutputDevice();
    if (proxiedDeviceId != 0)
        createPlayThrough(OutputHold::proxyOutputDeviceId.value_or(0),
                          OutputHold::proxiedOutputDeviceId.value_or(0));
}

CAPlayThroughHost::~CAPlayThroughHost() {
    deletePlayThrough();
    releaseQueue();
}

// Clearing the pointer lets this be called repeatedly, as the destructor does after
// deletePlayThrough.
void CAPlayThroughHost::releaseQueue() {
    if (streamListenerQueue) dispatch_release(streamListenerQueue);
    streamListenerQueue = nullptr;
}

void CAPlayThroughHost::createPlayThrough(AudioObjectID input, AudioObjectID output) {
    releaseQueue();
    streamListenerQueue = dispatch_queue_create(kStreamListenerQueueLabel, DISPATCH_QUEUE_SERIAL);
    // An output of 0 means no device to play on: the queue exists, but no engine or listener is
    // made.
    if (output == 0) return;
    playThrough = std::make_unique<CAPlayThrough>(input, output);
    addDeviceListeners(input);
}

// Order matters: the engine is stopped first, its input id is needed to find the listened streams,
// and removal needs the queue that is released next.
void CAPlayThroughHost::deletePlayThrough() {
    if (!playThrough) return;
    playThrough->stop();
    removeDeviceListeners(playThrough->inputDevice ? playThrough->inputDevice->identifier : 0);
    releaseQueue();
    playThrough.reset();
}

void CAPlayThroughHost::resetPlayThrough() {
    if (!playThrough || !playThrough->inputDevice || !playThrough->outputDevice) return;
    // Both ids are copied out because deletePlayThrough destroys the devices that hold them.
    const AudioObjectID input = playThrough->inputDevice->identifier;
    const AudioObjectID output = playThrough->outputDevice->identifier;
    deletePlayThrough();
    createPlayThrough(input, output);
    // Starts the engine directly, so a rebuild does not report through onStart or onStop.
    if (playThrough) playThrough->start();
    tool_base::logger().info(
        "resetPlayThrough()",
        fmt::format("call resetPlayThrough input: {}, output: {}", input, output));
}

// Without an engine this returns 0 and onStart is not called; otherwise onStart receives whether
// the start succeeded.
OSStatus CAPlayThroughHost::start() {
    if (!playThrough) return 0;
    const OSStatus status = playThrough->start();
    if (status != 0) tool_base::logger().error("start()", "through host start fail");
    if (onStart) onStart(status == 0);
    return status;
}

OSStatus CAPlayThroughHost::stop() {
    if (!playThrough) return 0;
    const OSStatus status = playThrough->stop();
    if (status != 0) tool_base::logger().error("stop()", "through host stop fail");
    if (onStop) onStop(status == 0);
    return status;
}

// Asks for the size, then the ids: 12 bytes mean 3 streams. A failed list query gives an empty
// result, while a stream whose direction cannot be read is left out.
std::vector<AudioObjectID> CAPlayThroughHost::inputStreams(AudioObjectID device) {
    const auto streams_address =
        property_at(kAudioDevicePropertyStreams, kAudioDevicePropertyScopeInput);
    UInt32 size = 0;
    if (checkErr(AudioObjectGetPropertyDataSize(device, &streams_address, 0, nullptr, &size)))
        return {};
    std::vector<AudioObjectID> streams(size / sizeof(AudioObjectID));
    if (checkErr(AudioObjectGetPropertyData(device, &streams_address, 0, nullptr, &size,
                                            streams.data())))
        return {};
    // The second call writes back the size it really filled, which may be smaller if streams
    // vanished in between.
    streams.resize(size / sizeof(AudioObjectID));
    std::vector<AudioObjectID> inputs;
    const auto direction_address = property_at(kAudioStreamPropertyDirection);
    for (AudioObjectID stream : streams) {
        UInt32 direction = 0;
        UInt32 direction_size = sizeof direction;
        if (checkErr(AudioObjectGetPropertyData(stream, &direction_address, 0, nullptr,
                                                &direction_size, &direction)))
            continue;
        // Core Audio reports 1 for an input stream and 0 for an output stream.
        if (direction != 0) inputs.push_back(stream);
    }
    return inputs;
}

void CAPlayThroughHost::addDeviceListeners(AudioObjectID device) {
    if (!playThrough) return;
    // The delivery only hands the rebuild to the main loop: there it cannot meet a start, stop
    // or device change, and the rebuild's removal of this listener never waits for the delivery.
    streamListenerBlock = std::make_unique<core_audio::ListenerBlock>(
        [this](UInt32, const AudioObjectPropertyAddress*) {
            tool_base::MainLoop::shared().post([this] { resetPlayThrough(); });
        });
    for (AudioObjectID stream : inputStreams(device))
        checkErr(AudioObjectAddPropertyListenerBlock(stream, &kPhysicalFormat, streamListenerQueue,
                                                     streamListenerBlock->get()));
}

// Core Audio matches a listener by address, queue and block, so the same three as in
// addDeviceListeners are passed, and the block is dropped after that.
void CAPlayThroughHost::removeDeviceListeners(AudioObjectID device) {
    if (streamListenerBlock)
        for (AudioObjectID stream : inputStreams(device))
            checkErr(AudioObjectRemovePropertyListenerBlock(
                stream, &kPhysicalFormat, streamListenerQueue, streamListenerBlock->get()));
    streamListenerBlock.reset();
}

}  // namespace audio_relay
