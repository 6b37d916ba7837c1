// The property and listener calls of the C interface.

#include <fmt/format.h>

#include <algorithm>
#include <cstring>

#include "audio_server_host/four_char_code.hpp"
#include "core_audio/audio_hardware.h"
#include "core_foundation_lite/cf_string.h"
#include "hal_system.hpp"
#include "property_answers.hpp"

using core_audio::HalSystem;

namespace {

// Hands the status back, so that a caller can log and return in one expression. The address may be
// null here, since a call refused for a missing address is logged too, then without selector,
// scope and element.
OSStatus logged(HalSystem& system, const char* call, AudioObjectID object,
                const AudioObjectPropertyAddress* address, OSStatus status) {
    using audio_server_host::four_char_text;
    system.calls.append(
        address
            ? fmt::format("{} {} {} {} {}: {}", call, object, four_char_text(address->mSelector),
                          four_char_text(address->mScope), address->mElement, status)
            : fmt::format("{} {}: {}", call, object, status));
    return status;
}

// The status of a call refused before it reaches an object: 'nope' for a missing argument, or
// the status injected into the call.
std::optional<OSStatus> refused(HalSystem& system, const char* call,
                                const AudioObjectPropertyAddress* address, bool arguments_given) {
    // The null check has to come first, because the lookup reads the selector through the address.
    // A missing argument therefore wins over an injected status.
    if (!address || !arguments_given) return kAudioHardwareIllegalOperationError;
    return system.injections.find(call, address->mSelector);
}

// The hosted plug-in that answers for the object, if any.
core_audio::HostedDriver* hosted_of(HalSystem& system, AudioObjectID object) {
    // The lock covers just the search; callers then talk to the plug-in without it. The driver
    // stays owned by system.drivers and is destroyed by reload(), so the pointer is for use within
    // the call.
    std::lock_guard hold(system.lock);
    return system.hosted(object);
}

// A rate or format set on a hosted device goes into the shared state, so that the other
// processes set it on their copies of the plug-in.
void share_hosted_rate(HalSystem& system, core_audio::HostedDriver& hosted, AudioObjectID object,
                       const AudioObjectPropertyAddress& address, UInt32 size, const void* data) {
    // Stays empty unless both the selector and the exact data size fit, so data is not read as a
    // type it does not hold, and other properties share nothing.
    std::optional<Float64> rate;
    if (address.mSelector == kAudioDevicePropertyNominalSampleRate && size == sizeof(Float64))
        rate = *static_cast<const Float64*>(data);
    // A format carries a rate as well: a stream format set with mSampleRate 44100 is shared as the
    // rate 44100 of the whole device, whichever of its objects it was set on.
    const bool format = address.mSelector == kAudioDevicePropertyStreamFormat ||
                        address.mSelector == kAudioStreamPropertyPhysicalFormat;
    if (format && size == sizeof(AudioStreamBasicDescription))
        rate = static_cast<const AudioStreamBasicDescription*>(data)->mSampleRate;
    if (!rate || !system.shared_state || object == 0) return;
    // Fetched from the plug-in before share() runs the change, so that the change itself only
    // writes the map. The other processes find the device by this uid.
    const std::string uid = hosted.uid();
    system.listeners.notify(system.shared_state->share([&] { system.hosted_rates[uid] = *rate; }));
}

}  // namespace

extern "C" {

Boolean AudioObjectHasProperty(AudioObjectID object, const AudioObjectPropertyAddress* address) {
    HalSystem& system = HalSystem::shared();
    // The comma expression logs the refusal and still returns false, as a Boolean has no room for
    // a status.
    if (auto status = refused(system, __func__, address, true))
        return logged(system, __func__, object, address, *status), false;
    if (auto* hosted = hosted_of(system, object)) {
        const bool has = hosted->has_property(object, *address) != 0;
        logged(system, __func__, object, address, has);
        return has;
    }
    std::unique_lock hold(system.lock);
    // Presence is tested by reading the value, so a property whose read fails for whatever reason
    // counts as absent.
    const bool has = core_audio::read_property(system, object, *address).has_value();
    hold.unlock();
    logged(system, __func__, object, address, has);
    return has;
}

OSStatus AudioObjectIsPropertySettable(AudioObjectID object,
                                       const AudioObjectPropertyAddress* address,
                                       Boolean* settable) {
    HalSystem& system = HalSystem::shared();
    if (auto status = refused(system, __func__, address, settable))
        return logged(system, __func__, object, address, *status);
    if (auto* hosted = hosted_of(system, object))
        return logged(system, __func__, object, address,
                      hosted->is_settable(object, *address, settable));
    std::unique_lock hold(system.lock);
    auto answer = core_audio::property_settable(system, object, *address);
    hold.unlock();
    // On an error the caller's settable is left as it was.
    if (!answer) return logged(system, __func__, object, address, answer.error());
    *settable = *answer;
    return logged(system, __func__, object, address, 0);
}

OSStatus AudioObjectGetPropertyDataSize(AudioObjectID object,
                                        const AudioObjectPropertyAddress* address,
                                        UInt32 qualifier_size, const void* qualifier,
                                        UInt32* data_size) {
    HalSystem& system = HalSystem::shared();
    if (auto status = refused(system, __func__, address, data_size))
        return logged(system, __func__, object, address, *status);
    if (auto* hosted = hosted_of(system, object))
        return logged(system, __func__, object, address,
                      hosted->data_size(object, *address, qualifier_size, qualifier, data_size));
    std::unique_lock hold(system.lock);
    // Reads the whole value just to measure it, which keeps the size in step with what a read
    // would give at this moment. The qualifier matters to hosted plug-ins only; configured devices
    // do not get it.
    auto value = core_audio::read_property(system, object, *address);
    hold.unlock();
    if (!value) return logged(system, __func__, object, address, value.error());
    *data_size = static_cast<UInt32>(value->bytes.size());
    return logged(system, __func__, object, address, 0);
}

OSStatus AudioObjectGetPropertyData(AudioObjectID object, const AudioObjectPropertyAddress* address,
                                    UInt32 qualifier_size, const void* qualifier, UInt32* data_size,
                                    void* data) {
    HalSystem& system = HalSystem::shared();
    if (auto status = refused(system, __func__, address, data_size && data))
        return logged(system, __func__, object, address, *status);
    if (auto* hosted = hosted_of(system, object))
        return logged(system, __func__, object, address,
                      hosted->data(object, *address, qualifier_size, qualifier, data_size, data));
    std::unique_lock hold(system.lock);
    auto value = core_audio::read_property(system, object, *address);
    hold.unlock();
    if (!value) return logged(system, __func__, object, address, value.error());
    const auto size = static_cast<UInt32>(value->bytes.size());
    // An entry size of 0 marks a value that is useless in part, so too little room is an error.
    // Lists have an entry size and are cut to fit further down.
    if (value->entry_size == 0 && *data_size < size)
        return logged(system, __func__, object, address, kAudioHardwareBadPropertySizeError);
    if (value->cf_string) {
        // Created anew for each read and handed over with its reference, so by the Core Foundation
        // create rule the caller releases it. What is copied out is the pointer, not the text.
        CFStringRef text =
            CFStringCreateWithCString(nullptr, value->cf_string->c_str(), kCFStringEncodingUTF8);
        *data_size = sizeof(void*);  // a reference
        std::memcpy(data, &text, *data_size);
    } else {
        *data_size = std::min(*data_size, size);
        // Cuts back to whole entries. For three 4-byte IDs and room for 10 bytes, the minimum of
        // 10 and 12 is 10, less the remainder 2 gives 8, so the caller gets two complete IDs.
        if (value->entry_size) *data_size -= static_cast<UInt32>(*data_size % value->entry_size);
        // An empty value may have a null data pointer, which memcpy must not be given even for
        // zero bytes.
        if (*data_size) std::memcpy(data, value->bytes.data(), *data_size);
    }
    return logged(system, __func__, object, address, 0);
}

OSStatus AudioObjectSetPropertyData(AudioObjectID object, const AudioObjectPropertyAddress* address,
                                    UInt32 qualifier_size, const void* qualifier, UInt32 data_size,
                                    const void* data) {
    HalSystem& system = HalSystem::shared();
    if (auto status = refused(system, __func__, address, true))
        return logged(system, __func__, object, address, *status);
    if (auto* hosted = hosted_of(system, object)) {
        const OSStatus status =
            hosted->set(object, *address, qualifier_size, qualifier, data_size, data);
        // Shared only once this process's plug-in has accepted the value, so a refused rate does
        // not spread to others.
        if (status == 0) share_hosted_rate(system, *hosted, object, *address, data_size, data);
        return logged(system, __func__, object, address, status);
    }
    OSStatus status = 0;
    // Leaves its error in status and returns an empty list on failure, so that both branches below
    // can run it alike and a failed write notifies nobody.
    auto set = [&] {
        auto changes = core_audio::write_property(system, object, *address, data, data_size);
        if (!changes) status = changes.error();
        return changes.value_or(std::vector<core_audio::PropertyChange>{});
    };
    std::vector<core_audio::PropertyChange> changes;
    // With shared state the write runs inside update(); otherwise it runs here under the system
    // lock.
    if (system.shared_state) {
        changes = system.shared_state->update(set);
    } else {
        std::lock_guard hold(system.lock);
        changes = set();
    }
    // Comes after the block that holds the lock, since listeners are not to be called under it.
    system.listeners.notify(changes);
    return logged(system, __func__, object, address, status);
}

OSStatus AudioObjectAddPropertyListenerBlock(AudioObjectID object,
                                             const AudioObjectPropertyAddress* address,
                                             dispatch_queue_t queue,
                                             AudioObjectPropertyListenerBlock listener) {
    HalSystem& system = HalSystem::shared();
    if (auto status = refused(system, __func__, address, true))
        return logged(system, __func__, object, address, *status);
    std::unique_lock hold(system.lock);
    // Listeners are accepted for the system object, configured devices, their streams and objects
    // of hosted plug-ins. The lock is needed for these lookups and is given up before the listener
    // table is used.
    const bool known = object == kAudioObjectSystemObject || system.device(object) ||
                       system.stream(object) || system.hosted(object);
    hold.unlock();
    if (!known) return logged(system, __func__, object, address, kAudioHardwareBadObjectError);
    return logged(system, __func__, object, address,
                  system.listeners.add(object, *address, queue, listener));
}

OSStatus AudioObjectRemovePropertyListenerBlock(AudioObjectID object,
                                                const AudioObjectPropertyAddress* address,
                                                dispatch_queue_t queue,
                                                AudioObjectPropertyListenerBlock listener) {
    HalSystem& system = HalSystem::shared();
    if (auto status = refused(system, __func__, address, true))
        return logged(system, __func__, object, address, *status);
    // The object is not looked up here, unlike when adding; the listener table alone decides the
    // status.
    return logged(system, __func__, object, address,
                  system.listeners.remove(object, *address, queue, listener));
}

}  // extern "C"
