/*
 * Keeps property listeners and delivers changes to them on their own dispatch queues. The table's
 * lock guards only the list, while each registration has a lock of its own that covers its live
 * flag and the running listener. notify picks the matches under the first lock and queues the
 * calls after releasing it; each call takes the second lock and checks the flag. remove and clear
 * take a registration off the list first and then mark it dead.
 */
#include "listener_table.hpp"

#include <algorithm>

#include "dispatch_lite/dispatch.hpp"

namespace core_audio {

// Shared between the table and the calls queued for it, so it can outlive its removal. It holds a
// reference to the queue until the last of them is gone, but stores the listener as passed and
// releases nothing for it.
struct ListenerTable::Registration {
    Registration(AudioObjectID object_id, const AudioObjectPropertyAddress& watched,
                 dispatch_queue_t target, AudioObjectPropertyListenerBlock block)
        : object(object_id), address(watched), queue(target), listener(block) {
        dispatch_retain(queue);
    }
    ~Registration() { dispatch_release(queue); }
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;

    // Identity for removal: wildcards are compared literally here, so a listener added with a
    // wildcard scope is found only by passing that same wildcard.
    bool same(AudioObjectID object_id, const AudioObjectPropertyAddress& watched,
              dispatch_queue_t target, AudioObjectPropertyListenerBlock block) const {
        return object == object_id && address.mSelector == watched.mSelector &&
               address.mScope == watched.mScope && address.mElement == watched.mElement &&
               queue == target && listener == block;
    }
    // Wildcards count only on the registration's side; a change must name the same object exactly.
    bool matches(const PropertyChange& change) const {
        const auto& changed = change.address;
        return change.object == object &&
               (address.mSelector == kAudioObjectPropertySelectorWildcard ||
                address.mSelector == changed.mSelector) &&
               (address.mScope == kAudioObjectPropertyScopeWildcard ||
                address.mScope == changed.mScope) &&
               (address.mElement == kAudioObjectPropertyElementWildcard ||
                address.mElement == changed.mElement);
    }

    const AudioObjectID object;
    const AudioObjectPropertyAddress address;
    const dispatch_queue_t queue;
    const AudioObjectPropertyListenerBlock listener;
    // Held while the listener runs; recursive so that the listener may remove itself.
    std::recursive_mutex running;
    // Read and written only with `running` held.
    bool live = true;
};

OSStatus ListenerTable::add(AudioObjectID object, const AudioObjectPropertyAddress& address,
                            dispatch_queue_t queue, AudioObjectPropertyListenerBlock listener) {
    if (!queue || !listener || !listener->invoke) return kAudioHardwareIllegalOperationError;
    std::lock_guard hold(lock_);
    // Duplicates are not rejected: adding the same listener twice yields two calls per change, and
    // each remove takes away one of them.
    registrations_.push_back(std::make_shared<Registration>(object, address, queue, listener));
    return kAudioHardwareNoError;
}

OSStatus ListenerTable::remove(AudioObjectID object, const AudioObjectPropertyAddress& address,
                               dispatch_queue_t queue, AudioObjectPropertyListenerBlock listener) {
    std::shared_ptr<Registration> removed;
    {
        std::lock_guard hold(lock_);
        auto found = std::ranges::find_if(registrations_, [&](const auto& registration) {
            return registration->same(object, address, queue, listener);
        });
        if (found == registrations_.end()) return kAudioHardwareIllegalOperationError;
        removed = *found;
        registrations_.erase(found);
    }
    // The table's lock is already released here. Waiting with it held would deadlock with a
    // running listener that itself calls add, remove or notify.
    std::lock_guard running(removed->running);
    removed->live = false;
    return kAudioHardwareNoError;
}

void ListenerTable::notify(const std::vector<PropertyChange>& changes) {
    std::vector<std::pair<std::shared_ptr<Registration>, std::vector<AudioObjectPropertyAddress>>>
        calls;
    {
        std::lock_guard hold(lock_);
        for (const auto& registration : registrations_) {
            std::vector<AudioObjectPropertyAddress> matched;
            for (const PropertyChange& change : changes)
                if (registration->matches(change)) matched.push_back(change.address);
            // Several matching changes become a single call: if three changes are passed and two
            // match, the listener gets a count of 2, in the order given.
            if (!matched.empty()) calls.emplace_back(registration, std::move(matched));
        }
    }
    for (auto& [registration, addresses] : calls)
        dispatch_async(registration->queue, [registration, addresses = std::move(addresses)] {
            // Also keeps two calls of one registration from overlapping when its queue is
            // concurrent.
            std::lock_guard running(registration->running);
            if (!registration->live) return;
            registration->listener->invoke(registration->listener->context,
                                           static_cast<UInt32>(addresses.size()), addresses.data());
        });
}

void ListenerTable::clear() {
    std::vector<std::shared_ptr<Registration>> removed;
    {
        std::lock_guard hold(lock_);
        // The swap empties the table in one step; a listener added after it goes into the new list
        // and stays live.
        removed.swap(registrations_);
    }
    for (const auto& registration : removed) {
        std::lock_guard running(registration->running);
        registration->live = false;
    }
}

}  // namespace core_audio
