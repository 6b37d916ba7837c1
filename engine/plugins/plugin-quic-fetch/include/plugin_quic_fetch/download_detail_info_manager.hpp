#pragma once
// The records of one download task's attempts in attempt order, shared by the task and the
// command that runs it, so the details can still be collected after a cancel.

#include <memory>
#include <vector>

#include "plugin_quic_fetch/download_extra_info_wrapper.hpp"
#include "vizuzaror_base/async/async_rw_lock.hpp"
#include "vizuzaror_base/async/task.hpp"

namespace plugin_quic_fetch {

class DownloadDetailInfoManager {
  public:
    using ExtraInfoList = std::vector<vudo_udp_proto::SharedExtraInfo>;

    std::shared_ptr<vizuzaror_base::AsyncRwLock<ExtraInfoList>> m_extra_info_list =
        std::make_shared<vizuzaror_base::AsyncRwLock<ExtraInfoList>>();

    vizuzaror_base::Task<void> push_extra_info(vudo_udp_proto::SharedExtraInfo record) const;
    // One detail per record, each marked finished now.
    vizuzaror_base::Task<std::vector<msg11::StrategyDetailInfo>> get_strategy_info_list() const;
    // Ends every attempt's right to open the target (an attempt that outlives its task creates
    // nothing) and gives the files the attempts opened.
    vizuzaror_base::Task<std::vector<OpenedFileIdentity>> end_attempts() const;
};

}  // namespace plugin_quic_fetch
