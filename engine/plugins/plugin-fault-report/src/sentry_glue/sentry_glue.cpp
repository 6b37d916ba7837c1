/*
 * Drives the crash-report client on behalf of the plug-in's entries. Starting it collects DSN,
 * database directory and release through the settings callbacks; capturing an event first lets the
 * tag callback fill the global scope, from which the client adds the tags to the event.
 * Transactions and spans leave as raw pointers whose addresses are noted in two tables, and a
 * pointer that comes back is looked up there before the client sees it.
 */
#include "sentry_glue/sentry_glue.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <limits>
#include <string>

#include "report_settings/report_settings_callbacks.hpp"
#include "sentry_glue/sentry_custom_logger.hpp"
#include "vizuzaror_base/registry/live_handle_table.hpp"
#include "vudo_base/set_proto_closure.hpp"

namespace fault_report {

namespace {

const char* chars(const std::uint8_t* bytes) { return reinterpret_cast<const char*>(bytes); }

std::uint64_t address_of(const void* pointer) { return reinterpret_cast<std::uintptr_t>(pointer); }

// The handles this library gave out and has not taken back.
vizuzaror_base::LiveHandleTable& live_transactions() {
    // Created on first use and deliberately not destroyed, so a handle call during process exit
    // still finds the table.
    static vizuzaror_base::LiveHandleTable* table = new vizuzaror_base::LiveHandleTable();
    return *table;
}

vizuzaror_base::LiveHandleTable& live_spans() {
    static vizuzaror_base::LiveHandleTable* table = new vizuzaror_base::LiveHandleTable();
    return *table;
}

// Prints the address alone; the handle is not dereferenced, since nothing is known about what it
// points to.
void log_unknown_handle(std::string_view kind, const void* handle) {
    SentryCustomLogger::print_log_sentry_string_error(
        fmt::format("{} handle {} is not a live one of this library", kind, handle));
}

}  // namespace

// A log report's 2 becomes info and a dump report's 5 fatal; a SentryStructEvent left at its
// default level 0 is sent as debug.
sentry_level_t convert_to_sentry_level_t(std::uint64_t level) {
    switch (level) {
        case 2:
            return SENTRY_LEVEL_INFO;
        case 3:
            return SENTRY_LEVEL_WARNING;
        case 4:
            return SENTRY_LEVEL_ERROR;
        case 5:
            return SENTRY_LEVEL_FATAL;
        default:
            return SENTRY_LEVEL_DEBUG;
    }
}

std::int32_t append_key_value_tag_to_event_closure(void*, const std::uint8_t* key,
                                                   std::size_t key_len, const std::uint8_t* value,
                                                   std::size_t value_len) {
    // The scope outlives the event, so a tag set here also goes with later events until the same
    // key is set again.
    sentry_set_tag_n(chars(key), key_len, chars(value), value_len);
    return 0;
}

std::int32_t i_create_sentry_instance_with_attached(const std::uint8_t* path, std::size_t length) {
    std::string dsn;
    std::string database;
    std::string release;
    // All three settings are fetched before the options exist, so an early return has nothing to
    // free.
    if (const std::int32_t answer =
            plugin_g_fault_report_70_2_sentry_dsn_url_path(&dsn, &vudo_base::set_string_closure);
        answer != 0)
        return answer;
    if (const std::int32_t answer = plugin_g_fault_report_70_0_sentry_storage_directory_path(
            &database, &vudo_base::set_string_closure);
        answer != 0)
        return answer;
    if (const std::int32_t answer =
            plugin_g_fault_report_70_1_release_name(&release, &vudo_base::set_string_closure);
        answer != 0)
        return answer;
    // sentry_init takes over the options, so they are not freed here and must not be used after
    // that call.
    sentry_options_t* options = sentry_options_new();
    sentry_options_set_dsn_n(options, dsn.data(), dsn.size());
    sentry_options_set_database_path_n(options, database.data(), database.size());
    sentry_options_set_release_n(options, release.data(), release.size());
    sentry_options_set_debug(options, 1);
    sentry_options_set_system_crash_reporter_enabled(options, 0);
    sentry_options_set_symbolize_stacktraces(options, 1);
    // A null path or a zero length means a start without an attachment.
    if (path && length != 0) sentry_options_add_attachment_n(options, chars(path), length);
    // This statement also performs the start: sentry_init runs as an argument of the log line, so
    // it cannot be dropped as mere logging. Its result appears only in the log and does not change
    // the answer.
    SentryCustomLogger::print_log_sentry_string_info(
        fmt::format("sentry_init result: {}", sentry_init(options)));
    return 0;
}

std::int32_t i_capture_event_closure(std::uint64_t level, const std::uint8_t* logger,
                                     std::size_t logger_len, const std::uint8_t* message,
                                     std::size_t message_len) {
    // A null text is passed with length 0, whatever length the caller gave.
    sentry_value_t event = sentry_value_new_message_event_n(
        convert_to_sentry_level_t(level), chars(logger), logger ? logger_len : 0, chars(message),
        message ? message_len : 0);
    // The tags must be in the scope before the capture, because that is when the client applies
    // the scope to the event.
    if (const std::int32_t answer = plugin_g_fault_report_70_3_append_event_key_value(
            &event, &append_key_value_tag_to_event_closure);
        answer != 0) {
        // Until it is captured the event belongs to this function, so giving up has to release it.
        // Tags set before the refusal stay in the scope.
        sentry_value_decref(event);
        return answer;
    }
    SentryCustomLogger::print_log_sentry_string_info(
        fmt::format("start to capture event message: {}",
                    std::string_view(chars(message), message ? message_len : 0)));
    // Ownership of the event passes to the client here, so no decref follows.
    sentry_capture_event(event);
    return 0;
}

std::int32_t i_flush_close_with_time_sec(bool crashed, std::uint64_t seconds) {
    // The cap keeps the multiplication from wrapping: the largest 64-bit value would overflow when
    // turned into milliseconds, while 15 simply gives 15000.
    constexpr std::uint64_t kMaxSeconds = std::numeric_limits<std::uint64_t>::max() / 1000;
    const int flushed = sentry_flush(std::min(seconds, kMaxSeconds) * 1000);
    SentryCustomLogger::print_log_sentry_string_info(
        fmt::format("sentry_flush result: {}, crashed: {}", flushed, crashed));
    int closed = 0;
    if (crashed) {
        // The crashed status has to be set while the client is still open, so it comes before the
        // close.
        sentry_end_session_with_status(SENTRY_SESSION_STATUS_CRASHED);
        closed = sentry_close();
        SentryCustomLogger::print_log_sentry_string_info(
            fmt::format("sentry_crashed_close result: {}, crashed: {}", closed, crashed));
    } else {
        closed = sentry_close();
        SentryCustomLogger::print_log_sentry_string_info(
            fmt::format("sentry_close result: {}, crashed: {}", closed, crashed));
    }
    // A flush that fails does not prevent the close, but it still makes the answer -1, even when
    // the close returns 0.
    return flushed == 0 && closed == 0 ? 0 : -1;
}

std::int32_t i_sentry_transaction_alloc(void** out_transaction, const std::uint8_t* name,
                                        std::size_t name_len, const std::uint8_t* operation,
                                        std::size_t operation_len) {
    // Without a place for the handle nothing is started, since nobody could finish it.
    if (!out_transaction) return -1;
    sentry_transaction_t* transaction = sentry_transaction_start(
        sentry_transaction_context_new_n(chars(name), name ? name_len : 0, chars(operation),
                                         operation ? operation_len : 0),
        sentry_value_new_null());
    *out_transaction = transaction;
    if (!transaction) return -1;
    // Only non-null results reach the table, so a later lookup hit stands for a transaction that
    // was really started.
    live_transactions().insert(address_of(transaction));
    return 0;
}

std::int32_t i_sentry_transaction_finish(void* transaction) {
    // Null has its own answer, -120, apart from the -1 for an unknown handle; i_sentry_span_finish
    // answers null with 0.
    if (!transaction) return -120;
    if (!live_transactions().contains(address_of(transaction))) {
        log_unknown_handle("transaction", transaction);
        return -1;
    }
    // The entry goes before the finish, which may free the memory: a new transaction could get the
    // same address, and a late erase would then remove that one's entry.
    live_transactions().erase(address_of(transaction));
    sentry_transaction_finish(static_cast<sentry_transaction_t*>(transaction));
    return 0;
}

std::int32_t i_sentry_span_alloc(void** out_span, void* transaction, const std::uint8_t* operation,
                                 std::size_t operation_len, const std::uint8_t* description,
                                 std::size_t description_len) {
    if (!out_span) return -1;
    *out_span = nullptr;
    // Both cases answer -1 with the out handle already null, but only a non-null unknown handle is
    // logged.
    if (!transaction || !live_transactions().contains(address_of(transaction))) {
        if (transaction) log_unknown_handle("transaction", transaction);
        return -1;
    }
    sentry_span_t* span = sentry_transaction_start_child_n(
        static_cast<sentry_transaction_t*>(transaction), chars(operation),
        operation ? operation_len : 0, chars(description), description ? description_len : 0);
    *out_span = span;
    if (!span) return -1;
    live_spans().insert(address_of(span));
    return 0;
}

std::int32_t i_sentry_span_finish(void* span) {
    // A span that i_sentry_span_alloc left null can be passed here without counting as an error.
    if (!span) return 0;
    if (!live_spans().contains(address_of(span))) {
        log_unknown_handle("span", span);
        return -1;
    }
    // Erased before the finish for the same reason as a transaction; finishing the handle again is
    // then logged and answered with -1, unless its address has been given out anew.
    live_spans().erase(address_of(span));
    sentry_span_finish(static_cast<sentry_span_t*>(span));
    return 0;
}

}  // namespace fault_report
