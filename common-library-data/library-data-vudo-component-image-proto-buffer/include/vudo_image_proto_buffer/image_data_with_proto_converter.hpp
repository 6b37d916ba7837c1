#pragma once
// An image request (raw pixels, a URL, a local file or a URL with retries, with size bounds)
// turned into an image and into a PNG file in the image-class cache directory, named by the
// SHA-256 of the request's encoding, so that a later request with the same content reuses it.

#include <cstdint>
#include <string>
#include <utility>

#include "proto_google_orrin/generic_shared/defined_ident/image_proto_request_data.msg.hpp"
#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"
#include "vudo_image_buffer/buffered_image.hpp"

namespace vudo_image_proto_buffer {

using ImageProtoRequestData = vudo_google_proto::generic_shared::defined_ident::
    image_proto_request_data::ImageProtoRequestData;

struct ImageDataWithProtoConverter {
    // The image the request describes, its longer side shrunk to the resize bound.
    static vizuzaror_base::Task<vizuzaror_base::CrateResult<vudo_image_buffer::BufferedImage>>
    buffered_from_image_request(ImageProtoRequestData request);
    // The cache file's path and its image, the file built first when it is missing or does not
    // decode; `opposite` swaps red and blue and names the file "<key>-oppo.png".
    static vizuzaror_base::Task<
        vizuzaror_base::CrateResult<std::pair<std::string, vudo_image_buffer::BufferedImage>>>
    disk_file_path_opposite_from_image_request(ImageProtoRequestData request, bool opposite);
    static vizuzaror_base::Task<vizuzaror_base::CrateResult<std::string>>
    disk_file_path_from_image_request(ImageProtoRequestData request);

    // The encoded request (no bytes: one without an alternative) made a file as above, run to
    // its end on the calling thread inside this library's runtime: the adapters' 60_0 entries.
    // A null pointer with a length is refused.
    static vizuzaror_base::CrateResult<std::string> disk_file_path_blocking_from_request_bytes(
        const std::uint8_t* bytes, std::size_t length);

    // The cache file name of a request: the digest of its encoding and ".png" or "-oppo.png".
    static std::string cache_file_name(const ImageProtoRequestData& request, bool opposite);
};

}  // namespace vudo_image_proto_buffer
