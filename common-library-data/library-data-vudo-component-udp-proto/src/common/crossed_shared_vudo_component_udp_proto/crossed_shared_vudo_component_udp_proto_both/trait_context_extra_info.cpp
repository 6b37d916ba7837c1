#include "vudo_udp_proto/crossed_shared_vudo_component_udp_proto_both/trait_context_extra_info.hpp"

namespace vudo_udp_proto {

TraitContextExtraInfo::Op<DownloadTargetPlace> TraitContextExtraInfo::get_task_disk_file_place() {
    // The caller awaits it under the record's lock, which keeps the record alive.
    return vizuzaror_base::box_future(
        [](TraitContextExtraInfo& record)
            -> vizuzaror_base::Task<vizuzaror_base::CrateResult<DownloadTargetPlace>> {
            auto path = co_await record.get_task_disk_file_path();
            if (!path) co_return std::unexpected(std::move(path.error()));
            co_return DownloadTargetPlace::from_path(*path);
        }(*this));
}

}  // namespace vudo_udp_proto
