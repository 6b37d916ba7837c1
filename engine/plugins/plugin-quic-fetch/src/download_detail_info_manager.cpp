#include "plugin_quic_fetch/download_detail_info_manager.hpp"

namespace plugin_quic_fetch {

using vizuzaror_base::Task;

Task<void> DownloadDetailInfoManager::push_extra_info(
    vudo_udp_proto::SharedExtraInfo record) const {
    auto list = co_await m_extra_info_list->write();
    list->push_back(std::move(record));
}

Task<std::vector<msg11::StrategyDetailInfo>> DownloadDetailInfoManager::get_strategy_info_list()
    const {
    std::vector<msg11::StrategyDetailInfo> details;
    auto list = co_await m_extra_info_list->read();
    for (const auto& shared : *list) {
        auto record = co_await shared->write();
        if (auto* wrapper = dynamic_cast<DownloadExtraInfoWrapper*>(record->get()))
            details.push_back(wrapper->pick_detail_info());
    }
    co_return details;
}

Task<std::vector<OpenedFileIdentity>> DownloadDetailInfoManager::end_attempts() const {
    std::vector<OpenedFileIdentity> files;
    auto list = co_await m_extra_info_list->read();
    for (const auto& shared : *list) {
        auto record = co_await shared->write();
        if (auto* wrapper = dynamic_cast<DownloadExtraInfoWrapper*>(record->get())) {
            wrapper->m_task_ended = true;
            if (wrapper->m_opened_file) files.push_back(*wrapper->m_opened_file);
        }
    }
    co_return files;
}

}  // namespace plugin_quic_fetch
