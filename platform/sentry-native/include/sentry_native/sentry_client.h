#pragma once
/* The crash-report client of this system: one global client per library that links it, started
 * with options, fed message events and scope tags, and closed. It sends what it captures to the
 * crash-report service as envelopes over HTTP(S) from a transport thread of its own, keeping
 * each envelope in its database directory until the service has accepted it.
 *
 * Texts are taken with their lengths (no terminator needed) and copied. Functions may be called
 * from any thread; start, capture and close are meant to run one after the other. */

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct sentry_options_s sentry_options_t;
typedef struct sentry_transaction_context_s sentry_transaction_context_t;
typedef struct sentry_transaction_s sentry_transaction_t;
typedef struct sentry_span_s sentry_span_t;

/* A value handed to the client: an event under construction, or null. Owned by the holder
 * until it is given to sentry_capture_event or released with sentry_value_decref. */
typedef struct sentry_value_s {
    void* _event;
} sentry_value_t;

/* The identifier of a captured event; all zero when nothing was captured. */
typedef struct sentry_uuid_s {
    uint8_t bytes[16];
} sentry_uuid_t;

typedef enum sentry_level_e {
    SENTRY_LEVEL_DEBUG = -1,
    SENTRY_LEVEL_INFO = 0,
    SENTRY_LEVEL_WARNING = 1,
    SENTRY_LEVEL_ERROR = 2,
    SENTRY_LEVEL_FATAL = 3,
} sentry_level_t;

typedef enum sentry_session_status_e {
    SENTRY_SESSION_STATUS_OK = 0,
    SENTRY_SESSION_STATUS_CRASHED = 1,
    SENTRY_SESSION_STATUS_ABNORMAL = 2,
    SENTRY_SESSION_STATUS_EXITED = 3,
} sentry_session_status_t;

/* One line of diagnostic output, already redacted (a DSN's key shows as "<redacted>"). */
typedef void (*sentry_logger_function_t)(sentry_level_t level, const char* message, size_t len,
                                         void* userdata);

/* Options: a DSN "scheme://<public key>@<host>[:port]/[path/]<project>", the database
 * directory, the release, diagnostic output (off by default, to standard error unless a logger
 * is set), attachments added to every event, the share of transactions sent (0 by default) and
 * the time close waits for the queue (2000 ms by default). */
sentry_options_t* sentry_options_new(void);
void sentry_options_free(sentry_options_t* options);
void sentry_options_set_dsn_n(sentry_options_t* options, const char* dsn, size_t len);
void sentry_options_set_database_path_n(sentry_options_t* options, const char* path, size_t len);
void sentry_options_set_release_n(sentry_options_t* options, const char* release, size_t len);
void sentry_options_set_debug(sentry_options_t* options, int debug);
void sentry_options_set_logger(sentry_options_t* options, sentry_logger_function_t logger,
                               void* userdata);
/* Accepted and kept; this client never hands crashes to the system's reporter. */
void sentry_options_set_system_crash_reporter_enabled(sentry_options_t* options, int enabled);
/* Accepted and kept; events carry no stack traces. */
void sentry_options_set_symbolize_stacktraces(sentry_options_t* options, int symbolize);
void sentry_options_add_attachment_n(sentry_options_t* options, const char* path, size_t len);
void sentry_options_set_traces_sample_rate(sentry_options_t* options, double rate);
void sentry_options_set_shutdown_timeout(sentry_options_t* options, uint64_t timeout_ms);

/* Starts the client with the options (taken over in every case), closing a started one first:
 * opens a session and sends the envelopes that earlier runs left for the same destination.
 * 0 when started; non-zero for a missing or invalid DSN or database directory, after which
 * nothing is captured until the next start. */
int sentry_init(sentry_options_t* options);
/* Ends the session ("exited" unless ended before), sends it, waits for the queue within the
 * shutdown time and stops the transport. 0 when everything left, non-zero otherwise (what did
 * not leave stays in the database for the next start). */
int sentry_close(void);
/* Waits until every queued envelope has been answered or the time passes. 0 when everything
 * captured since the start or the last flush was accepted by the service. */
int sentry_flush(uint64_t timeout_ms);

sentry_value_t sentry_value_new_null(void);
int sentry_value_is_null(sentry_value_t value);
void sentry_value_decref(sentry_value_t value);
sentry_value_t sentry_value_new_message_event_n(sentry_level_t level, const char* logger,
                                                size_t logger_len, const char* text,
                                                size_t text_len);

/* A tag of the global scope: merged into every later event; a later value replaces it. */
void sentry_set_tag_n(const char* key, size_t key_len, const char* value, size_t value_len);
/* Queues the event with the scope's tags, the release and the session; takes the value over. */
sentry_uuid_t sentry_capture_event(sentry_value_t event);
int sentry_uuid_is_nil(const sentry_uuid_t* uuid);

/* Ends the current session with the status; close then sends it as it is. */
void sentry_end_session_with_status(sentry_session_status_t status);

sentry_transaction_context_t* sentry_transaction_context_new_n(const char* name, size_t name_len,
                                                               const char* operation,
                                                               size_t operation_len);
/* Takes the context over; the sampling context is released. Null without a started client. */
sentry_transaction_t* sentry_transaction_start(sentry_transaction_context_t* context,
                                               sentry_value_t custom_sampling_context);
/* Sends it when sampled and releases it; a nil identifier when it was not sent. */
sentry_uuid_t sentry_transaction_finish(sentry_transaction_t* transaction);
sentry_span_t* sentry_transaction_start_child_n(sentry_transaction_t* parent, const char* operation,
                                                size_t operation_len, const char* description,
                                                size_t description_len);
/* Records the span in its transaction and releases it; a null span is ignored. */
void sentry_span_finish(sentry_span_t* span);

#ifdef __cplusplus
}
#endif
