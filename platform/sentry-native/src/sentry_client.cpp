// The C interface over the library's client.

#include "sentry_native/sentry_client.h"

#include <cstring>
#include <memory>
#include <string>

#include "client.hpp"

using sentry_standin::Client;
using sentry_standin::Event;
using sentry_standin::SpanRecord;
using sentry_standin::TransactionData;
using sentry_standin::Uuid;

// The handle a C caller holds between sentry_options_new and sentry_init or sentry_options_free.
// The setters skip a null handle instead of dereferencing it.
struct sentry_options_s {
    sentry_standin::Options options;
};

struct sentry_transaction_context_s {
    std::string name;
    std::string operation;
};

// The data is shared with the transaction's spans, so a span finished after its transaction still
// has a live lock and list to append to.
struct sentry_transaction_s {
    std::shared_ptr<TransactionData> data;
};

// The record belongs to this handle alone until sentry_span_finish moves it into the transaction's
// list, so it is filled without the lock.
struct sentry_span_s {
    std::shared_ptr<TransactionData> transaction;
    SpanRecord record;
};

namespace {

// Null or zero length gives an empty string. The text is taken by length, so it need not end in a
// zero byte, and a null pointer never reaches the std::string constructor.
std::string text_of(const char* text, size_t len) {
    return text && len ? std::string(text, len) : std::string();
}

// The copy length is that of the C array, which must not exceed the 16 bytes of Uuid.
sentry_uuid_t to_c(const Uuid& uuid) {
    sentry_uuid_t out;
    std::memcpy(out.bytes, uuid.data(), sizeof out.bytes);
    return out;
}

std::string now_text() { return sentry_standin::utc_time_stamp(std::chrono::system_clock::now()); }

}  // namespace

extern "C" {

sentry_options_t* sentry_options_new(void) { return new sentry_options_s(); }

void sentry_options_free(sentry_options_t* options) { delete options; }

void sentry_options_set_dsn_n(sentry_options_t* options, const char* dsn, size_t len) {
    if (options) options->options.dsn = text_of(dsn, len);
}

void sentry_options_set_database_path_n(sentry_options_t* options, const char* path, size_t len) {
    if (options) options->options.database_path = text_of(path, len);
}

void sentry_options_set_release_n(sentry_options_t* options, const char* release, size_t len) {
    if (options) options->options.release = text_of(release, len);
}

void sentry_options_set_debug(sentry_options_t* options, int debug) {
    if (options) options->options.diagnostic.enabled = debug != 0;
}

// Both pointers are stored as given, so the userdata must stay valid for as long as the logger may
// be called with it.
void sentry_options_set_logger(sentry_options_t* options, sentry_logger_function_t logger,
                               void* userdata) {
    if (!options) return;
    options->options.diagnostic.logger = logger;
    options->options.diagnostic.userdata = userdata;
}

void sentry_options_set_system_crash_reporter_enabled(sentry_options_t* options, int enabled) {
    if (options) options->options.system_crash_reporter = enabled != 0;
}

void sentry_options_set_symbolize_stacktraces(sentry_options_t* options, int symbolize) {
    if (options) options->options.symbolize_stacktraces = symbolize != 0;
}

// Repeated calls add to the list, where the other setters replace their value. An empty path is
// skipped.
void sentry_options_add_attachment_n(sentry_options_t* options, const char* path, size_t len) {
    if (options && path && len) options->options.attachments.push_back(std::string(path, len));
}

void sentry_options_set_traces_sample_rate(sentry_options_t* options, double rate) {
    if (options) options->options.traces_sample_rate = rate;
}

void sentry_options_set_shutdown_timeout(sentry_options_t* options, uint64_t timeout_ms) {
    if (options) options->options.shutdown_timeout_ms = timeout_ms;
}

// Takes ownership of the options whatever the result, so the caller must not use or free them
// afterwards, even when this returns nonzero. The contents are moved into the client and the
// emptied wrapper is deleted on return.
int sentry_init(sentry_options_t* options) {
    if (!options) return 1;
    const std::unique_ptr<sentry_options_s> owned(options);
    return Client::instance().init(std::move(owned->options));
}

int sentry_close(void) { return Client::instance().close(); }

int sentry_flush(uint64_t timeout_ms) { return Client::instance().flush(timeout_ms); }

sentry_value_t sentry_value_new_null(void) { return sentry_value_t{nullptr}; }

int sentry_value_is_null(sentry_value_t value) { return value._event == nullptr; }

// The cast back to Event is needed for its destructor to run, since the C struct only carries an
// untyped pointer. A null value is accepted and does nothing.
void sentry_value_decref(sentry_value_t value) { delete static_cast<Event*>(value._event); }

// The caller owns the new event until it goes to sentry_capture_event or sentry_value_decref, each
// of which deletes it.
sentry_value_t sentry_value_new_message_event_n(sentry_level_t level, const char* logger,
                                                size_t logger_len, const char* text,
                                                size_t text_len) {
    return sentry_value_t{new Event{level, text_of(logger, logger_len), text_of(text, text_len)}};
}

void sentry_set_tag_n(const char* key, size_t key_len, const char* value, size_t value_len) {
    Client::instance().set_tag(text_of(key, key_len), text_of(value, value_len));
}

// Consumes the event, so it must not be released again by the caller. A null value gives the
// all-zero identifier without reaching the client.
sentry_uuid_t sentry_capture_event(sentry_value_t event) {
    const std::unique_ptr<Event> owned(static_cast<Event*>(event._event));
    if (!owned) return sentry_uuid_t{};
    return to_c(Client::instance().capture(*owned));
}

int sentry_uuid_is_nil(const sentry_uuid_t* uuid) {
    if (!uuid) return 1;
    for (const uint8_t byte : uuid->bytes)
        if (byte != 0) return 0;
    return 1;
}

void sentry_end_session_with_status(sentry_session_status_t status) {
    Client::instance().end_session(status);
}

sentry_transaction_context_t* sentry_transaction_context_new_n(const char* name, size_t name_len,
                                                               const char* operation,
                                                               size_t operation_len) {
    return new sentry_transaction_context_s{text_of(name, name_len),
                                            text_of(operation, operation_len)};
}

// Consumes both arguments on each path, also when it returns null. The sampling context is only
// released and has no part in the decision.
sentry_transaction_t* sentry_transaction_start(sentry_transaction_context_t* context,
                                               sentry_value_t custom_sampling_context) {
    const std::unique_ptr<sentry_transaction_context_s> owned(context);
    sentry_value_decref(custom_sampling_context);
    if (!owned) return nullptr;
    // Two different negatives: no value means no transaction at all and a null handle, while false
    // still gives a handle that can take spans but is not sent when it finishes.
    const auto sampled = Client::instance().sample_transaction();
    if (!sampled) return nullptr;
    auto data = std::make_shared<TransactionData>();
    data->name = owned->name;
    data->operation = owned->operation;
    data->sampled = *sampled;
    return new sentry_transaction_s{std::move(data)};
}

// Consumes the handle. A null or unsampled transaction gives the all-zero identifier and sends
// nothing.
sentry_uuid_t sentry_transaction_finish(sentry_transaction_t* transaction) {
    const std::unique_ptr<sentry_transaction_s> owned(transaction);
    if (!owned || !owned->data->sampled) return sentry_uuid_t{};
    std::vector<SpanRecord> spans;
    {
        // Spans may finish on other threads meanwhile, so the list is copied under its lock, which
        // is released before the client is called. A span finished after the copy is not among
        // those passed on.
        const std::lock_guard guard(owned->data->lock);
        spans = owned->data->spans;
    }
    return to_c(Client::instance().send_transaction(*owned->data, spans));
}

// The parent stays with the caller. A null parent gives a null span, which sentry_span_finish
// accepts, so callers can go through both calls without checking. The start time is taken here and
// the end stays empty until the finish.
sentry_span_t* sentry_transaction_start_child_n(sentry_transaction_t* parent, const char* operation,
                                                size_t operation_len, const char* description,
                                                size_t description_len) {
    if (!parent) return nullptr;
    return new sentry_span_s{parent->data, SpanRecord{sentry_standin::span_id_hex(),
                                                      text_of(operation, operation_len),
                                                      text_of(description, description_len),
                                                      now_text(),
                                                      {}}};
}

void sentry_span_finish(sentry_span_t* span) {
    const std::unique_ptr<sentry_span_s> owned(span);
    if (!owned) return;
    // The end is taken before the lock, so that waiting for another span's finish does not
    // lengthen this one.
    owned->record.end = now_text();
    const std::lock_guard guard(owned->transaction->lock);
    owned->transaction->spans.push_back(std::move(owned->record));
}

}  // extern "C"
