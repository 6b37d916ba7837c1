#include "vudo_compress/directory_compress_with_command.hpp"

#include <utility>

#include "relative_path.hpp"
#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_base/logging/log_macros.hpp"
#include "vudo_async_process/process_launcher.hpp"

namespace vudo_compress {

namespace {

using vizuzaror_base::CrateResult;
using vizuzaror_base::LogLevel;
using CommandPacker = DirectoryCompressWithCommand;

vizuzaror_base::Task<CrateResult<void>> command_tar_step(std::string source,
                                                         std::string tar_file_path) {
    const detail::ParentAndName where = detail::split_parent_and_name(source);
    // "-cf" and no "-z": the tar file is a plain tar, which the gzip step compresses once.
    auto launcher =
        vudo_async_process::ProcessLauncher{
            {}, vudo_async_process::ProcessCommand(std::string(CommandPacker::kProgram))}
            .extra_arg("-cf")
            .extra_arg(tar_file_path)
            .extra_arg(where.m_name);
    launcher.m_command.current_dir(where.m_parent).kill_on_drop(true);
    auto child = launcher.m_command.spawn();
    if (!child) co_return std::unexpected(VIZ_ERR(child.error().debug_text(true)));
    auto status = co_await child->wait();
    if (!status) co_return std::unexpected(VIZ_ERR(status.error().debug_text(true)));
    VIZ_LOG_AT(LogLevel::Info, CommandPacker::kTarget,
               "tar compress command exit status: {}, file path: {}", status->debug_text(false),
               tar_file_path);
    if (!status->success()) {
        co_return std::unexpected(VIZ_ERR("command exit: " + status->debug_text(true) + ", arg: " +
                                          where.m_name + ", current directory: " + where.m_parent));
    }
    co_return CrateResult<void>();
}

}  // namespace

vizuzaror_base::BoxFuture<CrateResult<void>>
DirectoryCompressWithCommand::generate_tar_file_with_path(std::string tar_file_path) const {
    return vizuzaror_base::box_future(
        command_tar_step(source_current_std_directory_path(), std::move(tar_file_path)));
}

}  // namespace vudo_compress
