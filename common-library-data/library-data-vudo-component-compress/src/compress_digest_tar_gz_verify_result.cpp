#include "vudo_compress/compress_digest_tar_gz_verify_result.hpp"

#include <cmath>
#include <limits>

#include "vizuzaror_base/values/debug_format.hpp"

namespace vudo_compress {

std::uint64_t CompressDigestTarGzVerifyResult::whole_seconds(vizuzaror_base::MicroSecU128 start,
                                                             vizuzaror_base::MicroSecU128 now) {
    if (now <= start) return 0;
    const double seconds = std::round(static_cast<double>(now - start) / 1000.0 / 1000.0);
    constexpr double kBeyond = 18446744073709551616.0;  // 2^64
    if (seconds >= kBeyond) return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(seconds);
}

std::string CompressDigestTarGzVerifyResult::debug_text(bool pretty) const {
    return vizuzaror_base::DebugStruct("CompressDigestTarGzVerifyResult", pretty)
        .field("m_source_disk_directory_path", m_source_disk_directory_path)
        .field("m_disk_tar_gz_file_path", m_disk_tar_gz_file_path)
        .field("m_digest_cost_time_sec", m_digest_cost_time_sec)
        .field("m_digest_tar_cost_time_sec", m_digest_tar_cost_time_sec)
        .field("m_digest_tar_gz_cost_time_sec", m_digest_tar_gz_cost_time_sec)
        .field("m_check_content_digest", m_check_content_digest)
        .finish();
}

}  // namespace vudo_compress
