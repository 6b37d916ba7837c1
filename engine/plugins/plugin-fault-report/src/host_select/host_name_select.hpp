#pragma once
// The report host choice for the built-in DSNs: every candidate DSN is probed at once over HTTP
// and the first host to answer gives its DSN.

#include <set>
#include <string>

#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"

namespace fault_report {

struct HostNameSelect {
    // The built-in DSNs in ascending byte order (ContextSharedElementBuiltInDsn).
    static std::set<std::string> default_host();
    // The DSN of the first host that answers a probe, or the first attempt's error.
    static vizuzaror_base::Task<vizuzaror_base::CrateResult<std::string>> best_sentry_web_path();
};

}  // namespace fault_report
