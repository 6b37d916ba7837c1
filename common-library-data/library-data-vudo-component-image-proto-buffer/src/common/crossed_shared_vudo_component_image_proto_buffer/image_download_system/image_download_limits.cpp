// The download bounds from the process's arguments, each kept at its default when absent.

#include "vudo_image_proto_buffer/image_download_limits.hpp"

#include "vizuzaror_base/files/program_input.hpp"
#include "vudo_image_buffer/buffered_image.hpp"

namespace vudo_image_proto_buffer {

// Gathers the bounds of a download, starting from the defaults and replacing each one on its own
// when its argument can be read as a number.
ImageDownloadLimits::ImageDownloadLimits()
    : m_body_max_bytes(vudo_image_buffer::BufferedImage::kMaxDecodeAllocBytes) {}

const ImageDownloadLimits& ImageDownloadLimits::from_program_input() {
    // The first call reads the arguments and later calls return the same object, so callers may
    // keep the reference. A zero is taken as given: with a body limit of 0, any body that is not
    // empty is too long.
    static const ImageDownloadLimits limits = [] {
        using vizuzaror_base::ProgramInput;
        ImageDownloadLimits read;
        if (auto seconds =
                ProgramInput::filter_from_input_prefix_usize("image-download-time-limit-sec"))
            read.m_attempt_time_limit_sec = *seconds;
        if (auto bytes =
                ProgramInput::filter_from_input_prefix_usize("image-download-max-body-bytes"))
            read.m_body_max_bytes = *bytes;
        return read;
    }();
    return limits;
}

}  // namespace vudo_image_proto_buffer
