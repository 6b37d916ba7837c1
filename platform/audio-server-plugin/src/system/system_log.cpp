/*
 * Formats a message once, sends it to syslog and then hands the same text to the one observer, if
 * set.
 */
#include "audio_server_plugin/system_log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace {

struct Observer {
    std::mutex lock;
    audio_server_syslog_observer observer = nullptr;
    void* context = nullptr;
};

// Used by every thread until the process ends: never destroyed.
Observer& observer() {
    static auto* held = new Observer();
    return *held;
}

}  // namespace

extern "C" {

void audio_server_syslog(int priority, const char* format, ...) {
    if (!format) return;
    // Longer messages are cut to 1023 characters, for syslog and observer alike.
    char line[1024];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    ::syslog(priority, "%s", line);
    Observer& held = observer();
    // Held during the call, so a replaced observer is not running once the setter returns; an
    // observer must not log itself, as the mutex is not recursive.
    std::lock_guard hold(held.lock);
    if (held.observer) held.observer(held.context, priority, line);
}

void audio_server_syslog_set_observer(audio_server_syslog_observer new_observer, void* context) {
    Observer& held = observer();
    std::lock_guard hold(held.lock);
    held.observer = new_observer;
    held.context = context;
}

}  // extern "C"
