#pragma once
// The deployment facts of the report host choice, as settings: the built-in DSNs (one per host
// of the crash-report service, "--built-in-dsn=<dsn>" once per DSN) and the race's delay step
// and attempt deadline in microseconds.

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "vizuzaror_base/settings/context_element.hpp"

namespace fault_report {

struct ContextSharedElementBuiltInDsn {
    static constexpr std::string_view kFullTypeName =
        "plugin_fault_report::host_select::host_select_settings::ContextSharedElementBuiltInDsn";
    static constexpr std::string_view kConsoleKey = "built-in-dsn";

    // The DSNs in ascending byte order, the order in which the race lists its candidates.
    std::set<std::string> m_dsn_set;

    // Every "--built-in-dsn=" value of the process (blank ones skipped), or the deployment's
    // DSNs without one; resolved once per process and reported on the console.
    static std::shared_ptr<ContextSharedElementBuiltInDsn> once_cell_built_in_dsn();
    // The two hosts of the crash-report service, with its public key and project 41.
    static ContextSharedElementBuiltInDsn deployment_default();
    // The DSNs with their keys shown as "<redacted>".
    std::string debug_text(bool pretty) const;
};

// "host-select-step-micro-sec": attempt i of a candidate starts i times this after the race
// (default 6 s).
struct ContextSharedElementHostSelectStepMicroSec
    : vizuzaror_base::TraitContextElementShared<ContextSharedElementHostSelectStepMicroSec> {
    static constexpr std::string_view kFullTypeName =
        "plugin_fault_report::host_select::host_select_settings::"
        "ContextSharedElementHostSelectStepMicroSec";
    static constexpr std::string_view kConsoleKey = "host-select-step-micro-sec";

    std::uint64_t m_value = 6'000'000;

    // A positive decimal count.
    static std::optional<ContextSharedElementHostSelectStepMicroSec> from_argument_value_string(
        std::string text);
    std::string to_console_argument_value() const { return std::to_string(m_value); }
    std::string debug_text(bool) const { return to_console_argument_value(); }
};

// "host-select-deadline-micro-sec": every attempt, its delay included, ends this long after it
// started, and a failed request waits as long (default 66 s).
struct ContextSharedElementHostSelectDeadlineMicroSec
    : vizuzaror_base::TraitContextElementShared<ContextSharedElementHostSelectDeadlineMicroSec> {
    static constexpr std::string_view kFullTypeName =
        "plugin_fault_report::host_select::host_select_settings::"
        "ContextSharedElementHostSelectDeadlineMicroSec";
    static constexpr std::string_view kConsoleKey = "host-select-deadline-micro-sec";

    std::uint64_t m_value = 66'000'000;

    // A positive decimal count.
    static std::optional<ContextSharedElementHostSelectDeadlineMicroSec> from_argument_value_string(
        std::string text);
    std::string to_console_argument_value() const { return std::to_string(m_value); }
    std::string debug_text(bool) const { return to_console_argument_value(); }
};

}  // namespace fault_report
