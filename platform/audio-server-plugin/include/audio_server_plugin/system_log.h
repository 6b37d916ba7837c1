#pragma once
/* The system log of the audio server's processes: a line at a syslog priority (LOG_NOTICE, ...)
   goes to syslog(3) and to the one observer the hosting process may set (the plug-in host
   records it). */

#include <syslog.h>

#include "audio_server_plugin/host_clock.h"

#ifdef __cplusplus
extern "C" {
#endif

/* printf's conversions; the line is cut at 1023 bytes. */
AUDIO_SERVER_SYSTEM_EXPORT void audio_server_syslog(int priority, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

typedef void (*audio_server_syslog_observer)(void* context, int priority, const char* line);
/* Sets the observer that every later line is handed to, on the logging thread; NULL removes it.
   Returns after a line being handed to the previous observer has been. */
AUDIO_SERVER_SYSTEM_EXPORT void audio_server_syslog_set_observer(
    audio_server_syslog_observer observer, void* context);

#ifdef __cplusplus
}
#endif
