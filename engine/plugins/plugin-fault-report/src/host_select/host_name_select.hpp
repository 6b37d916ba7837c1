#pragma once
// The report host choice for the built-in DSNs: every candidate DSN is probed at once and the
// first host to answer gives its whole DSN. Each candidate has attempts 0 to 5; attempt i sends
// one HEAD to the DSN's origin (scheme, host and port, path "/", no user part, so the key never
// travels) after i delay steps, and every attempt ends with a time-out at the attempt deadline,
// counted from its start. Any answer, of any status, wins; a failed request logs
// "host select error: " and waits out its deadline, leaving the field to the others.

#include <set>
#include <string>

#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"

namespace fault_report {

struct HostNameSelect {
    // The built-in DSNs in ascending byte order (ContextSharedElementBuiltInDsn).
    static std::set<std::string> default_host();
    // The DSN of the first attempt to finish when it succeeded ("best target host:" is logged
    // with its probe), else that attempt's error: in practice the first deadline's
    // "CrossedAsyncSleep time out for ".
    static vizuzaror_base::Task<vizuzaror_base::CrateResult<std::string>> best_sentry_web_path();
};

}  // namespace fault_report
