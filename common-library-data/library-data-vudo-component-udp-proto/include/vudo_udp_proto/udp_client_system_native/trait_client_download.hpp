#pragma once
// The interface over the download clients: the transfer of one client (its header phase under
// the task's header time-out, then the stream writer) and the opening step that all share.

#include <string>

#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"
#include "vizuzaror_base/files/open_file.hpp"
#include "vudo_udp_proto/crossed_shared_vudo_component_udp_proto_both/download_notice_context.hpp"
#include "vudo_udp_proto/crossed_shared_vudo_component_udp_proto_both/trait_context_extra_info.hpp"

namespace vudo_udp_proto {

class TraitClientDownload {
  public:
    virtual ~TraitClientDownload() = default;

    // The client's transfer into the open file; the file on success, closed on a failure.
    virtual vizuzaror_base::Task<vizuzaror_base::CrateResult<vizuzaror_base::OpenFile>>
    download_from_web_path_closure(std::string web_path, SharedExtraInfo extra_info,
                                   NotifyHandle notify, vizuzaror_base::OpenFile file) const = 0;

    // Makes the target's missing directories and opens the target emptied, both beneath the
    // record's place without following a link (DownloadTargetPlace::open_emptied), and runs the
    // transfer.
    vizuzaror_base::Task<vizuzaror_base::CrateResult<vizuzaror_base::OpenFile>>
    download_from_extra_info(std::string web_path, SharedExtraInfo extra_info,
                             NotifyHandle notify) const;
};

}  // namespace vudo_udp_proto
