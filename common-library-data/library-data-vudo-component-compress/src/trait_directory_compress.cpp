/*
 * Runs a whole packing job: it creates the target's parent directory, digests the source tree,
 * writes the tar, compresses it and returns the paths, timings and digests. The digest pass comes
 * first because it leaves digest files in the source directories, and the tar is meant to contain
 * them. A step that returns an error ends the job there, so no later step runs. The job is offered
 * as a future that works on the caller's packer, and as one that owns a copy and blocks the
 * polling thread.
 */
#include "vudo_compress/trait_directory_compress.hpp"

#include <atomic>
#include <utility>

#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_base/files/file_system.hpp"
#include "vizuzaror_base/logging/log_macros.hpp"
#include "vizuzaror_base/values/base_string.hpp"
#include "vizuzaror_future_running/const_run_time_native.hpp"
#include "vudo_compress/compress_shared.hpp"

namespace vudo_compress {

namespace {

using vizuzaror_base::BaseString0Method;
using vizuzaror_base::CrossedTimeString;
using vizuzaror_base::LogLevel;
using vizuzaror_base::Task;

Task<CompressResult> pipeline(const TraitDirectoryCompress* packer) {
    const std::string source = packer->source_current_std_directory_path();
    const std::string prefix = packer->target_output_file_path_prefix();
    VIZ_LOG_AT(LogLevel::Info, TraitDirectoryCompress::kTarget,
               "{} generate_digest_tar_gz_path_with_file, target prefix: {}, directory: {}",
               BaseString0Method::s_p_0_last_type(packer->packer_full_type_name()), prefix, source);
    const std::string tar_path = prefix + ".tar";
    // A bare file name lies in the working directory, which is there.
    if (BaseString0Method::s_p_1_std_path(tar_path).find('/') != std::string::npos) {
        (void)vizuzaror_base::TraitBaseString3::s_p_3_and_create_dir(
            BaseString0Method::s_p_2_drop_name(tar_path));
    }
    const auto start = CrossedTimeString::elapsed_micro_sec();

    // Shared ownership, because the passes over subdirectories run as tasks of their own and each
    // holds the map and the counter.
    auto digest_map = std::make_shared<vizuzaror_base::AsyncRwLock<DigestMap>>();
    auto counter = std::make_shared<std::atomic<std::size_t>>(0);
    if (auto digested = co_await packer->recursion_check_digest(source, digest_map, counter);
        !digested) {
        co_return std::unexpected(std::move(digested.error()));
    }
    const auto digest_end = CrossedTimeString::elapsed_micro_sec();
    if (auto tarred = co_await packer->generate_tar_file_with_path(tar_path); !tarred)
        co_return std::unexpected(std::move(tarred.error()));
    const auto tar_end = CrossedTimeString::elapsed_micro_sec();
    // Unlike the two awaited steps before it, this is a plain call: the thread polling the task is
    // held until the gzip file is done.
    auto gz_path = CompressShared::generate_gz_file_from_tar_path(tar_path);
    if (!gz_path) co_return std::unexpected(std::move(gz_path.error()));
    const auto gz_end = CrossedTimeString::elapsed_micro_sec();

    // All three times count from the same start, so they add up: steps of 2, 3 and 4 seconds are
    // given as 2, 5 and 9.
    CompressDigestTarGzVerifyResult result{
        source,
        std::move(*gz_path),
        CompressDigestTarGzVerifyResult::whole_seconds(start, digest_end),
        CompressDigestTarGzVerifyResult::whole_seconds(start, tar_end),
        CompressDigestTarGzVerifyResult::whole_seconds(start, gz_end),
        {}};
    {
        auto map = co_await digest_map->read();
        for (const auto& [key, slot] : *map) {
            auto digest = co_await slot->read();
            // A slot enters the map before its digest is known, so it can be empty; such a
            // directory is left out of the result with a warning instead of failing the run.
            if (*digest) {
                result.m_check_content_digest.emplace(key, **digest);
            } else {
                VIZ_LOG_AT(LogLevel::Warn, TraitDirectoryCompress::kTarget, "digest none: {}", key);
            }
        }
    }
    VIZ_LOG_AT(LogLevel::Debug, TraitDirectoryCompress::kTarget, "finish digest tar gz file: {}",
               result.debug_text(true));
    co_return result;
}

// Ready on its first poll, which runs the whole run of its own copy of the packer.
class BlockingPipeline {
  public:
    explicit BlockingPipeline(std::shared_ptr<TraitDirectoryCompress> packer)
        : packer_(std::move(packer)) {}

    // The context goes unused because the answer is never pending, so no wake-up is needed.
    // Nothing is remembered between calls: a second poll would run the whole job again.
    vizuzaror_base::Poll<CompressResult> poll(vizuzaror_base::Context&) {
        return vizuzaror_future_running::ConstRunTimeNative::block_on_future<
            CompressDigestTarGzVerifyResult>(packer_->generate_digest_tar_gz_path_with_file());
    }

  private:
    std::shared_ptr<TraitDirectoryCompress> packer_;
};

}  // namespace

vizuzaror_base::BoxFuture<CompressResult>
TraitDirectoryCompress::generate_digest_tar_gz_path_with_file_blocking_future() const {
    // The future owns a clone, so it may outlive this object.
    return vizuzaror_base::box_future(BlockingPipeline(clone_compress_arc()));
}

vizuzaror_base::BoxFuture<CompressResult>
TraitDirectoryCompress::generate_digest_tar_gz_path_with_file() const {
    // The coroutine keeps the bare pointer, so the packer must live until the future has finished.
    return vizuzaror_base::box_future(pipeline(this));
}

}  // namespace vudo_compress
