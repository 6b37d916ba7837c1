#pragma once
// Fetching an image by URL: whole download attempts one after another, each under the time
// limit and each as a task of its own, then one decoding of the fetched bytes with a bound on
// the width and height. Nothing is kept between calls but the shared HTTP client.

#include <cstdint>
#include <string>
#include <vector>

#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"
#include "vudo_image_buffer/buffered_image.hpp"
#include "vudo_image_proto_buffer/image_download_limits.hpp"

namespace vudo_image_proto_buffer {

struct ImageDownloader {
    // The retried download, then BufferedImage::from_img_buffer_size_limited with the bound;
    // a decoding failure is not retried.
    static vizuzaror_base::Task<vizuzaror_base::CrateResult<vudo_image_buffer::BufferedImage>>
    download_image_size_limit(
        std::string url, std::uint64_t attempt_count, std::uint32_t bound,
        ImageDownloadLimits limits = ImageDownloadLimits::from_program_input());
    // Up to attempt_count attempts; every failed one is logged with its number, and after the
    // last the result is the "reach max count: " error.
    static vizuzaror_base::Task<vizuzaror_base::CrateResult<std::vector<std::uint8_t>>>
    download_image_retried(std::string url, std::uint64_t attempt_count,
                           ImageDownloadLimits limits = ImageDownloadLimits::from_program_input());
    // One GET through the shared client: the body, whatever the status.
    static vizuzaror_base::Task<vizuzaror_base::CrateResult<std::vector<std::uint8_t>>>
    download_image_to_buffer(
        std::string url,
        std::uint64_t body_max_bytes = ImageDownloadLimits::from_program_input().m_body_max_bytes);
};

}  // namespace vudo_image_proto_buffer
