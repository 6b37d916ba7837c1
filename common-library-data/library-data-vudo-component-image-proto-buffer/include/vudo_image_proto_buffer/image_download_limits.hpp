#pragma once
// The bounds of one image download: the time limit of each attempt and the most body bytes an
// attempt keeps. Both are settings, read from the process's "--key=value" arguments.

#include <cstdint>

namespace vudo_image_proto_buffer {

struct ImageDownloadLimits {
    static constexpr std::uint64_t kDefaultAttemptTimeLimitSec = 900;

    std::uint64_t m_attempt_time_limit_sec = kDefaultAttemptTimeLimitSec;
    // A longer body fails its attempt; the default is the image library's decoding limit.
    std::uint64_t m_body_max_bytes;

    ImageDownloadLimits();
    // "--image-download-time-limit-sec=" and "--image-download-max-body-bytes=", each replacing
    // its default when it is a number; read once per process.
    static const ImageDownloadLimits& from_program_input();
};

}  // namespace vudo_image_proto_buffer
