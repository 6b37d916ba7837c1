/*
 * Carries the report generator's three requests to the report client. Each static call fetches the
 * shared registry object, takes the step held in its wrapper and runs it on a small record. The
 * default steps hand the record's fields through the loader to the group-20 entries and turn a
 * non-zero answer into an error text. When the wrapper itself answers with an error, that error is
 * returned as it is and the step is not run.
 */
#include "report_steps/sentry_closure.hpp"

#include <string>

#include "vizuzaror_base/registry/global_ref_sync.hpp"
#include "vudo_base/plugin_entry_points.hpp"
#include "vudo_base/plugin_proxy.hpp"

namespace fault_report {

namespace {

using vizuzaror_base::CrateResult;

constexpr std::string_view kLibrary = "plugin-fault-report";
// Whole seconds, not milliseconds: i_flush_close_with_time_sec multiplies by 1000, so 15 becomes a
// wait of 15000 ms.
constexpr std::uint64_t kCloseFlushSeconds = 15;

// A string_view promises no terminator, so the pointer has to travel with the size of the same
// text.
const std::uint8_t* bytes(std::string_view text) {
    return reinterpret_cast<const std::uint8_t*>(text.data());
}

CrateResult<void> default_start(const SentryStructFilePath& path) {
    // The string chooses the entry and the decltype gives only its signature, so the two names
    // must be changed together.
    const std::int32_t answer = vudo_base::PluginProxy::call_for_answer<
        decltype(plugin_c_fault_report_20_0_sentry_initialization_with_path)>(
        kLibrary, "plugin_c_fault_report_20_0_sentry_initialization_with_path", __FILE__, __LINE__,
        bytes(path.m_file_path), path.m_file_path.size());
    if (answer != 0)
        return std::unexpected(VIZ_ERR("sentry start result error: " + std::to_string(answer)));
    return {};
}

CrateResult<void> default_event(const SentryStructEvent& event) {
    const std::int32_t answer = vudo_base::PluginProxy::call_for_answer<
        decltype(plugin_c_fault_report_20_1_sentry_capture_event)>(
        kLibrary, "plugin_c_fault_report_20_1_sentry_capture_event", __FILE__, __LINE__,
        static_cast<std::size_t>(event.m_level), bytes(event.m_title), event.m_title.size(),
        bytes(event.m_message), event.m_message.size());
    if (answer != 0)
        return std::unexpected(VIZ_ERR("sentry event result error: " + std::to_string(answer)));
    return {};
}

CrateResult<void> default_close(const SentryStructNone& state) {
    const std::int32_t answer = vudo_base::PluginProxy::call_for_answer<
        decltype(plugin_c_fault_report_20_3_sentry_flush_close_with_time_sec)>(
        kLibrary, "plugin_c_fault_report_20_3_sentry_flush_close_with_time_sec", __FILE__, __LINE__,
        state.m_crash_event, kCloseFlushSeconds);
    // With answer -1 after a crash the text reads "sentry close result error: -1, state:
    // SentryStructNone { m_crash_event: true }".
    if (answer != 0)
        return std::unexpected(VIZ_ERR("sentry close result error: " + std::to_string(answer) +
                                       ", state: " + state.debug_text(false)));
    return {};
}

}  // namespace

std::shared_ptr<SentryClosure> SentryClosure::once_cell_arc_default_self_sync() {
    // The three wrappers are filled before the object is handed over, so it starts out with no
    // step missing.
    return vizuzaror_base::GlobalRefSync::get_ref_sync_or_init<SentryClosure>([] {
        SentryClosure closure;
        closure.m_start_closure.swap_object(
            std::make_shared<const SentryClosureStart>(SentryClosureStart{&default_start}));
        closure.m_event_closure.swap_object(
            std::make_shared<const SentryClosureEvent>(SentryClosureEvent{&default_event}));
        closure.m_close_closure.swap_object(
            std::make_shared<const SentryClosureClose>(SentryClosureClose{&default_close}));
        return closure;
    });
}

CrateResult<void> SentryClosure::start_closure_call(std::string_view path) {
    // The step is looked up anew on each call instead of being kept, so a replacement put into the
    // wrapper is used from the next call on.
    auto step = once_cell_arc_default_self_sync()->m_start_closure.object();
    if (!step) return std::unexpected(std::move(step).error());
    return (*step)->call(SentryStructFilePath::from_file_path(path));
}

CrateResult<void> SentryClosure::event_closure_call(const SentryStructEvent& event) {
    auto step = once_cell_arc_default_self_sync()->m_event_closure.object();
    if (!step) return std::unexpected(std::move(step).error());
    return (*step)->call(event);
}

CrateResult<void> SentryClosure::close_closure_call(bool crash_event) {
    auto step = once_cell_arc_default_self_sync()->m_close_closure.object();
    if (!step) return std::unexpected(std::move(step).error());
    return (*step)->call(SentryStructNone{crash_event});
}

}  // namespace fault_report
