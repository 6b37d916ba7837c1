#include "vudo_udp_proto/udp_client_system_native/trait_client_download.hpp"

#include <sys/stat.h>

namespace vudo_udp_proto {

using vizuzaror_base::CrateResult;
using vizuzaror_base::OpenFile;

vizuzaror_base::Task<CrateResult<OpenFile>> TraitClientDownload::download_from_extra_info(
    std::string web_path, SharedExtraInfo extra_info, NotifyHandle notify) const {
    // The check, the directories, the open and its record under one hold of the write lock: the
    // task's end (which closes the record under the same lock) comes either before, and nothing
    // is created, or after, and it knows the file.
    CrateResult<OpenFile> file;
    {
        auto record = co_await extra_info->write();
        auto place = co_await (*record)->get_task_disk_file_place();
        if (!place) co_return std::unexpected(std::move(place.error()));
        auto allowed = co_await (*record)->target_open_allowed();
        if (!allowed) co_return std::unexpected(std::move(allowed.error()));
        if (!*allowed)
            co_return std::unexpected(
                VIZ_ERR("the task has ended, the target is left alone: " + place->shown_path()));
        struct stat info {};
        file = place->open_emptied(info);
        if (!file) co_return std::unexpected(std::move(file.error()));
        auto noted = co_await (*record)->record_opened_file(info.st_dev, info.st_ino);
        if (!noted) co_return std::unexpected(std::move(noted.error()));
    }
    auto transfer = download_from_web_path_closure(std::move(web_path), std::move(extra_info),
                                                   std::move(notify), std::move(*file));
    co_return co_await std::move(transfer);
}

}  // namespace vudo_udp_proto
