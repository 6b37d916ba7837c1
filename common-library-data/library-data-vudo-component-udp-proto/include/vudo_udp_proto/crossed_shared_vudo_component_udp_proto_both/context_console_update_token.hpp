#pragma once
// The console progress hook: a notify handle whose every call appends the progress line of its
// download (whose record is a ConsoleExtraInfoContext) to the library's log file.

#include <memory>

#include "vizuzaror_base/async/future_crossed.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"
#include "vudo_udp_proto/crossed_shared_vudo_component_udp_proto_both/download_notice_context.hpp"

namespace vudo_udp_proto {

struct ContextConsoleUpdateToken {
    static vizuzaror_base::BoxFuture<vizuzaror_base::CrateResult<void>> update_token_future(
        std::shared_ptr<DownloadNoticeContext> context, bool is_finished);
    // The hook as a notify handle.
    static NotifyHandle notify_handle();
};

}  // namespace vudo_udp_proto
