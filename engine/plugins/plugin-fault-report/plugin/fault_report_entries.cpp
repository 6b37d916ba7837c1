// The crash and event report plug-in's C entries. Each hands its arguments to the glue; no
// exception leaves an entry.

#include <bit>
#include <cstdint>

#include "report_generator/external_process_receiver.hpp"
#include "sentry_glue/sentry_glue.hpp"
#include "vudo_base/entry_body.hpp"
#include "vudo_base/plugin_declaration.hpp"

using vudo_base::EntryBody;

// The registry hand-over entry plugin_c_fault_report_09_0_set_env_ref.
VUDO_DECLARE_PLUGIN(fault_report)

// The report of the crash or log hand-off that this process holds: 0 when it ran to its end.
extern "C" VUDO_PLUGIN_EXPORT std::int32_t
plugin_g_fault_report_10_0_process_external_crash_context() {
    constexpr EntryBody entry("plugin_g_fault_report_10_0_process_external_crash_context error: ");
    return entry.guarded([&] {
        auto reported =
            fault_report::ExternalProcessReceiver::external_process_input_context_or_from_global();
        return reported ? 0 : entry.failed(reported.error());
    });
}

extern "C" VUDO_PLUGIN_EXPORT std::int32_t plugin_c_fault_report_10_0_process_external_crash_context
VUDO_PLUGIN_PARAMS(VUDO_PLUGIN_FORM_NO_ARGUMENTS) {
    return plugin_g_fault_report_10_0_process_external_crash_context();
}

extern "C" VUDO_PLUGIN_EXPORT std::int32_t
    plugin_c_fault_report_20_0_sentry_initialization_with_path
    VUDO_PLUGIN_PARAMS(VUDO_PLUGIN_FORM_BYTES) {
    constexpr EntryBody entry("plugin_c_fault_report_20_0_sentry_initialization_with_path error: ");
    return entry.guarded(
        [&] { return fault_report::i_create_sentry_instance_with_attached(data, length); });
}

extern "C" VUDO_PLUGIN_EXPORT std::int32_t plugin_c_fault_report_20_1_sentry_capture_event(
    std::size_t level, const std::uint8_t* logger, std::size_t logger_len,
    const std::uint8_t* message, std::size_t message_len) {
    constexpr EntryBody entry("plugin_c_fault_report_20_1_sentry_capture_event error: ");
    return entry.guarded([&] {
        return fault_report::i_capture_event_closure(level, logger, logger_len, message,
                                                     message_len);
    });
}

// C callers pass the crash flag as an integer of which only the low byte counts: the flag is
// read as that byte.
extern "C" VUDO_PLUGIN_EXPORT std::int32_t
plugin_c_fault_report_20_3_sentry_flush_close_with_time_sec(bool crashed, std::uint64_t seconds) {
    constexpr EntryBody entry(
        "plugin_c_fault_report_20_3_sentry_flush_close_with_time_sec error: ");
    return entry.guarded([&] {
        return fault_report::i_flush_close_with_time_sec(std::bit_cast<std::uint8_t>(crashed) != 0,
                                                         seconds);
    });
}

extern "C" VUDO_PLUGIN_EXPORT std::int32_t plugin_c_fault_report_21_0_sentry_transaction_alloc(
    void** out_transaction, const std::uint8_t* name, std::size_t name_len,
    const std::uint8_t* operation, std::size_t operation_len) {
    constexpr EntryBody entry("plugin_c_fault_report_21_0_sentry_transaction_alloc error: ");
    return entry.guarded([&] {
        return fault_report::i_sentry_transaction_alloc(out_transaction, name, name_len, operation,
                                                        operation_len);
    });
}

extern "C" VUDO_PLUGIN_EXPORT std::int32_t plugin_c_fault_report_21_1_sentry_transaction_finished
VUDO_PLUGIN_PARAMS(VUDO_PLUGIN_FORM_HANDLE) {
    constexpr EntryBody entry("plugin_c_fault_report_21_1_sentry_transaction_finished error: ");
    return entry.guarded([&] { return fault_report::i_sentry_transaction_finish(handle); });
}

extern "C" VUDO_PLUGIN_EXPORT std::int32_t plugin_c_fault_report_21_2_sentry_transaction_span_alloc(
    void** out_span, void* transaction, const std::uint8_t* operation, std::size_t operation_len,
    const std::uint8_t* description, std::size_t description_len) {
    constexpr EntryBody entry("plugin_c_fault_report_21_2_sentry_transaction_span_alloc error: ");
    return entry.guarded([&] {
        return fault_report::i_sentry_span_alloc(out_span, transaction, operation, operation_len,
                                                 description, description_len);
    });
}

extern "C" VUDO_PLUGIN_EXPORT std::int32_t
    plugin_c_fault_report_21_3_sentry_transaction_span_finished
    VUDO_PLUGIN_PARAMS(VUDO_PLUGIN_FORM_HANDLE) {
    constexpr EntryBody entry(
        "plugin_c_fault_report_21_3_sentry_transaction_span_finished error: ");
    return entry.guarded([&] { return fault_report::i_sentry_span_finish(handle); });
}
