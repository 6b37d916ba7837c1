#pragma once
// What one packing run returns: the source and the archive, the run's cumulative timings in
// whole seconds, and the digest of every directory whose digest was stored.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "vizuzaror_base/texts/crossed_time_string.hpp"

namespace vudo_compress {

struct CompressDigestTarGzVerifyResult {
    static constexpr std::string_view kFullTypeName =
        "crate_vudo_component_compress::common::crossed_shared_vudo_component_compress::"
        "compress_digest_system::compress_digest_tar_gz_verify_result::"
        "CompressDigestTarGzVerifyResult";

    // The source directory in standard separator form.
    std::string m_source_disk_directory_path;
    // The archive: the tar file's path followed by ".gz".
    std::string m_disk_tar_gz_file_path;
    // From the run's start to the end of the digest pass, of the tar step, of the compression.
    std::uint64_t m_digest_cost_time_sec = 0;
    std::uint64_t m_digest_tar_cost_time_sec = 0;
    std::uint64_t m_digest_tar_gz_cost_time_sec = 0;
    // Relative directory path ("" for the source directory) to its digest text.
    std::map<std::string, std::string> m_check_content_digest;

    // The microseconds between two readings of the process clock as whole seconds, halves
    // rounded away from zero; 0 when `now` is not after `start`.
    static std::uint64_t whole_seconds(vizuzaror_base::MicroSecU128 start,
                                       vizuzaror_base::MicroSecU128 now);

    // CompressDigestTarGzVerifyResult { m_source_disk_directory_path: "...", ... }.
    std::string debug_text(bool pretty) const;

    friend bool operator==(const CompressDigestTarGzVerifyResult&,
                           const CompressDigestTarGzVerifyResult&) = default;
};

}  // namespace vudo_compress
