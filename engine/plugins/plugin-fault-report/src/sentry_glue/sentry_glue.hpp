#pragma once
// The thin layer between the plug-in's group-20 and group-21 entries and the crash-report
// client: it keeps no state but the live transaction and span handles, and asks the settings
// callbacks for what the client needs when it needs it.

#include <cstddef>
#include <cstdint>

#include "sentry_native/sentry_client.h"

namespace fault_report {

// Levels 2 info, 3 warning, 4 error, 5 fatal; every other level debug.
sentry_level_t convert_to_sentry_level_t(std::uint64_t level);

// The key-value callback of the tags: the pair becomes a tag of the client's global scope (the
// context, the event under construction, is not touched); 0.
std::int32_t append_key_value_tag_to_event_closure(void* ctx, const std::uint8_t* key,
                                                   std::size_t key_len, const std::uint8_t* value,
                                                   std::size_t value_len);

// Starts the client with the DSN, database directory and release of the settings callbacks and
// the attachment, when one is given: the first non-zero answer of a callback, else 0.
std::int32_t i_create_sentry_instance_with_attached(const std::uint8_t* path, std::size_t length);
// Captures one message event with the scope's tags: the tag callback's non-zero answer (nothing
// is captured then), else 0.
std::int32_t i_capture_event_closure(std::uint64_t level, const std::uint8_t* logger,
                                     std::size_t logger_len, const std::uint8_t* message,
                                     std::size_t message_len);
// Flushes for the seconds, ends the session as crashed when asked, closes: 0 when everything
// that was captured left, -1 otherwise (it stays in the database for the next start).
std::int32_t i_flush_close_with_time_sec(bool crashed, std::uint64_t seconds);

// Transactions and spans, as handles of this library's live tables.
std::int32_t i_sentry_transaction_alloc(void** out_transaction, const std::uint8_t* name,
                                        std::size_t name_len, const std::uint8_t* operation,
                                        std::size_t operation_len);
std::int32_t i_sentry_transaction_finish(void* transaction);
std::int32_t i_sentry_span_alloc(void** out_span, void* transaction, const std::uint8_t* operation,
                                 std::size_t operation_len, const std::uint8_t* description,
                                 std::size_t description_len);
std::int32_t i_sentry_span_finish(void* span);

}  // namespace fault_report
