#pragma once
// Statuses that tests make named calls fail with, from the setting VIRAV_CORE_AUDIO_INJECT or
// set in the process.

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core_audio/core_audio_types.h"

namespace core_audio {

class StatusInjections {
  public:
    // Entries "call[:selector]=status" separated by ','; a malformed entry is reported on
    // standard error and left out.
    void read_setting(const char* setting);
    void add(std::string call, std::optional<AudioObjectPropertySelector> selector,
             OSStatus status);
    void clear();
    std::optional<OSStatus> find(std::string_view call, AudioObjectPropertySelector selector) const;

  private:
    struct Injection {
        std::string call;
        std::optional<AudioObjectPropertySelector> selector;
        OSStatus status;
    };
    mutable std::mutex lock_;
    std::vector<Injection> injections_;
};

}  // namespace core_audio
