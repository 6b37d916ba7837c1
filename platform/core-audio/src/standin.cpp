/*
 * Forwards each call to the object that HalSystem::shared() returns: reloading it, reading or
 * clearing its call log, and adding or clearing injected statuses. No state is kept here.
 */
#include "core_audio/standin.hpp"

#include "hal_system.hpp"

namespace core_audio {

bool reload() { return HalSystem::shared().reload(); }

std::vector<std::string> call_log() { return HalSystem::shared().calls.snapshot(); }

void clear_call_log() { HalSystem::shared().calls.clear(); }

void inject_status(const std::string& call, std::optional<AudioObjectPropertySelector> selector,
                   OSStatus status) {
    HalSystem::shared().injections.add(call, selector, status);
}

void clear_injected_statuses() { HalSystem::shared().injections.clear(); }

}  // namespace core_audio
