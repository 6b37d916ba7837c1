#include "vudo_compress/directory_decompress_with_command.hpp"

#include <tuple>
#include <utility>

#include "vizuzaror_base/async/join.hpp"
#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_base/files/file_system.hpp"
#include "vizuzaror_base/logging/log_macros.hpp"
#include "vizuzaror_base/values/base_string.hpp"
#include "vizuzaror_base/values/utf8_text.hpp"
#include "vudo_async_process/process_launcher.hpp"

namespace vudo_compress {

namespace {

using vizuzaror_base::CrateResult;
using vizuzaror_base::IoError;
using vizuzaror_base::LogLevel;
using Extractor = DirectoryDecompressWithCommand;

constexpr std::string_view kDamaged = "Damaged tar archive";
constexpr std::size_t kReadBytes = 64u << 10;

// Everything the child writes on one stream, until it closes it.
vizuzaror_base::Task<std::expected<std::string, IoError>> read_to_end(
    vudo_async_process::ChildOutputPipe pipe) {
    std::string all;
    for (;;) {
        auto chunk = co_await pipe.read_some(kReadBytes);
        if (!chunk) co_return std::unexpected(std::move(chunk).error());
        if (chunk->empty()) co_return all;
        all += *chunk;
    }
}

vizuzaror_base::Task<CrateResult<void>> extract(std::string archive, std::string target) {
    VIZ_LOG_AT(LogLevel::Info, Extractor::kTarget, "{} decompress to directory: {}, file_path: {}",
               vizuzaror_base::BaseString0Method::s_p_0_last_type(Extractor::kFullTypeName), target,
               archive);
    const std::string working = vizuzaror_base::TraitBaseString3::s_p_3_and_create_dir(target);
    auto launcher =
        vudo_async_process::ProcessLauncher{
            {}, vudo_async_process::ProcessCommand(std::string(Extractor::kProgram))}
            .extra_arg("-zxf")
            .extra_arg(archive)
            .capture_std_out_err();
    launcher.m_command.current_dir(working)
        .std_in(vudo_async_process::StdioSetting::Null)
        .kill_on_drop(true);
    const auto failed = [&](const IoError& error) {
        return std::unexpected(VIZ_ERR(error.debug_text(true) + ", " + archive));
    };
    auto child = launcher.m_command.spawn();
    if (!child) co_return failed(child.error());
    auto [out, err, status] = co_await vizuzaror_base::join(
        read_to_end(*child->take_std_out()), read_to_end(*child->take_std_err()), child->wait());
    if (!out) co_return failed(out.error());
    if (!err) co_return failed(err.error());
    if (!status) co_return failed(status.error());
    VIZ_LOG_AT(LogLevel::Info, Extractor::kTarget,
               "tar extract command exit status: {}, tar gz file path: {}",
               status->debug_text(false), archive);
    if (!status->success()) {
        co_return std::unexpected(VIZ_ERR("command exit: " + status->debug_text(true) +
                                          ", tar file path: " + archive +
                                          ", current directory: " + target));
    }
    if (vizuzaror_base::utf8_lossy(*out).find(kDamaged) != std::string::npos) {
        co_return std::unexpected(VIZ_ERR("tar archive damaged, tar file path: " + archive +
                                          ", current directory: " + target));
    }
    co_return CrateResult<void>();
}

}  // namespace

DirectoryDecompressWithCommand DirectoryDecompressWithCommand::from_file_content(
    std::string_view tar_gz_file_path) {
    DirectoryDecompressWithCommand extractor;
    extractor.m_tar_gz_file_path = std::string(tar_gz_file_path);
    return extractor;
}

vizuzaror_base::BoxFuture<CrateResult<void>>
DirectoryDecompressWithCommand::decompress_to_directory(std::string target_directory) const {
    return vizuzaror_base::box_future(extract(m_tar_gz_file_path, std::move(target_directory)));
}

}  // namespace vudo_compress
