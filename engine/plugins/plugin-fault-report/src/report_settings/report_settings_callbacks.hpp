#pragma once
// The report client's settings callbacks: the glue asks them for the database directory, the
// release name and the DSN when it starts the client, and for the tags when it captures an event.
// Each answers through the callback it is given and returns that callback's result; a failure of
// its own is logged after its name and answered with -1.

#include <cstddef>
#include <cstdint>

#include "vudo_base/plugin_entry_points.hpp"

extern "C" {

// Stores one text at the context (the glue's set_string_closure).
typedef std::int32_t (*FaultReportSetTextCallback)(void* ctx, const std::uint8_t* text,
                                                   std::size_t text_len);
// Sets one tag (the glue's append_key_value_tag_to_event_closure).
typedef std::int32_t (*FaultReportKeyValueCallback)(void* ctx, const std::uint8_t* key,
                                                    std::size_t key_len, const std::uint8_t* value,
                                                    std::size_t value_len);

// "sentry-storage" under the cached-data directory (created when missing).
VUDO_PLUGIN_EXPORT std::int32_t plugin_g_fault_report_70_0_sentry_storage_directory_path(
    void* ctx, FaultReportSetTextCallback set_text);
// "release." + the running executable's file name + ":" + this library's build stamp.
VUDO_PLUGIN_EXPORT std::int32_t plugin_g_fault_report_70_1_release_name(
    void* ctx, FaultReportSetTextCallback set_text);
// The TOML file's DSN or the host choice's, as the crash hand-off says.
VUDO_PLUGIN_EXPORT std::int32_t plugin_g_fault_report_70_2_sentry_dsn_url_path(
    void* ctx, FaultReportSetTextCallback set_text);
// One call per tag: the hand-off's, the build facts, the extra versions, the TOML tags and the
// "sentry-key"/"sentry-value" pairs; a non-zero answer stops the walk.
VUDO_PLUGIN_EXPORT std::int32_t plugin_g_fault_report_70_3_append_event_key_value(
    void* ctx, FaultReportKeyValueCallback append);
}
