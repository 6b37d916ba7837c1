#pragma once
// Packing one directory into one tar.gz archive that carries its own digest files: the digest
// pass writes them (TraitDirectoryDigest), the packer's tar step makes "<prefix>.tar", and the
// gzip step makes "<prefix>.tar.gz" beside it; both files stay. The packers differ only in their
// tar step. Used as a shared dynamic object; the slots are in this order.

#include <memory>
#include <string>
#include <string_view>

#include "vizuzaror_base/async/future_crossed.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"
#include "vudo_compress/compress_digest_tar_gz_verify_result.hpp"
#include "vudo_compress/trait_directory_digest.hpp"

namespace vudo_compress {

using CompressResult = vizuzaror_base::CrateResult<CompressDigestTarGzVerifyResult>;

class TraitDirectoryCompress : public TraitDirectoryDigest {
  public:
    static constexpr std::string_view kTarget =
        "crate_vudo_component_compress::common::crossed_shared_vudo_component_compress::"
        "compress_digest_system::trait_directory_compress";

    // 5. A new shared copy of the packer, as the packing object.
    virtual std::shared_ptr<TraitDirectoryCompress> clone_compress_arc() const = 0;
    // 6. The output path without extension, as given.
    virtual std::string target_output_file_path_prefix() const = 0;
    // 7. Writes the tar file of the source directory at the path.
    virtual vizuzaror_base::BoxFuture<vizuzaror_base::CrateResult<void>>
    generate_tar_file_with_path(std::string tar_file_path) const = 0;
    // 8. The whole run on a shared copy, driven to its end on the thread of its first poll
    // (which leaves this library's worker pool first when it is one of its workers), for callers
    // in asynchronous code; ready on that poll.
    virtual vizuzaror_base::BoxFuture<CompressResult>
    generate_digest_tar_gz_path_with_file_blocking_future() const;
    // 9. The run: digest pass, tar step, gzip step, then the stored digests. The packer must
    // outlive the future. The first failing step's error is the run's.
    virtual vizuzaror_base::BoxFuture<CompressResult> generate_digest_tar_gz_path_with_file() const;

    // The packer's full type name, whose last segment names it in log lines.
    virtual std::string_view packer_full_type_name() const = 0;
};

}  // namespace vudo_compress
