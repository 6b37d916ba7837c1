#include "vudo_udp_proto/udp_client_system_native/trait_client_download.hpp"

#include "vizuzaror_base/files/file_system.hpp"
#include "vizuzaror_base/values/base_string.hpp"

namespace vudo_udp_proto {

using vizuzaror_base::CrateResult;
using vizuzaror_base::OpenFile;

vizuzaror_base::Task<CrateResult<OpenFile>> TraitClientDownload::download_from_extra_info(
    std::string web_path, SharedExtraInfo extra_info, NotifyHandle notify) const {
    CrateResult<std::string> path;
    {
        auto record = co_await extra_info->read();
        path = co_await (*record)->get_task_disk_file_path();
    }
    if (!path) co_return std::unexpected(std::move(path.error()));
    (void)vizuzaror_base::TraitBaseString3::s_p_3_and_create_dir(
        vizuzaror_base::BaseString0Method::s_p_2_drop_name(*path));
    auto file = vizuzaror_base::FileSystem::new_read_write_result(*path);
    if (!file) co_return std::unexpected(std::move(file.error()));
    auto transfer = download_from_web_path_closure(std::move(web_path), std::move(extra_info),
                                                   std::move(notify), std::move(*file));
    co_return co_await std::move(transfer);
}

}  // namespace vudo_udp_proto
