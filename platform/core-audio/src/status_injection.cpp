/*
 * Turns a comma-separated setting into a list of injected statuses and answers lookups against it.
 * The list is rebuilt from the setting or extended by direct adds, and a lookup returns the first
 * entry that fits the call and selector. One mutex guards the list, taken separately by each add,
 * clear and find.
 */
#include "status_injection.hpp"

#include <charconv>
#include <cstdio>

#include "audio_server_host/four_char_code.hpp"

namespace core_audio {

// Replaces what was there: the list is emptied even when the setting is null.
void StatusInjections::read_setting(const char* setting) {
    clear();
    if (!setting) return;
    std::string_view rest(setting);
    while (!rest.empty()) {
        const auto comma = rest.find(',');
        const std::string_view entry = rest.substr(0, comma);
        rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
        const auto equals = entry.find('=');
        const auto colon = entry.find(':');
        OSStatus status = 0;
        const std::string_view number =
            equals == std::string_view::npos ? std::string_view{} : entry.substr(equals + 1);
        const auto parsed = std::from_chars(number.data(), number.data() + number.size(), status);
        // A selector must be exactly four characters between ':' and '='. In "start:dOut=-50" the
        // colon is at 5 and the equals sign at 10, and 10 - 5 - 1 = 4. A colon behind the equals
        // sign is refused too.
        const bool selector_ok =
            colon == std::string_view::npos || (colon < equals && equals - colon - 1 == 4);
        // The number has to be used up to its last character, so "5x" is refused, as is a value
        // that overflows OSStatus.
        if (number.empty() || parsed.ec != std::errc{} ||
            parsed.ptr != number.data() + number.size() || !selector_ok) {
            std::fprintf(stderr, "core-audio: the injected status \"%.*s\" is left out\n",
                         static_cast<int>(entry.size()), entry.data());
            continue;
        }
        std::optional<AudioObjectPropertySelector> selector;
        if (colon != std::string_view::npos)
            selector = audio_server_host::four_char_code(entry.substr(colon + 1, 4));
        add(std::string(entry.substr(0, std::min(colon, equals))), selector, status);
    }
}

void StatusInjections::add(std::string call, std::optional<AudioObjectPropertySelector> selector,
                           OSStatus status) {
    std::lock_guard hold(lock_);
    injections_.push_back({std::move(call), selector, status});
}

void StatusInjections::clear() {
    std::lock_guard hold(lock_);
    injections_.clear();
}

std::optional<OSStatus> StatusInjections::find(std::string_view call,
                                               AudioObjectPropertySelector selector) const {
    std::lock_guard hold(lock_);
    // Entries are tried in the order they were added, so the earlier of two that fit wins; one
    // without a selector fits every selector.
    for (const Injection& injection : injections_)
        if (injection.call == call && (!injection.selector || *injection.selector == selector))
            return injection.status;
    return std::nullopt;
}

}  // namespace core_audio
