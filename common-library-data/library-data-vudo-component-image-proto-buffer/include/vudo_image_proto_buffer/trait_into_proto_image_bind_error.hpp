#pragma once
// The conversion of an image error kind into the protocol enumeration ImageBindError, by
// position in the two declaration orders, each step checked, so that two declarations that
// drift apart fail loudly instead of mapping a kind onto another.

#include "proto_google_orrin/generic_shared/defined_ident/image_proto_request_data.msg.hpp"
#include "vudo_image_buffer/buffered_image_error.hpp"

namespace vudo_image_proto_buffer {

using ImageBindError = vudo_google_proto::generic_shared::defined_ident::image_proto_request_data::
    image_proto_request_data::ImageBindError;
using vizuzaror_base::CrateError;
using vizuzaror_base::CrateResult;

struct TraitIntoProtoImageBindError {
    static CrateResult<ImageBindError> into_image_bind_error(
        vudo_image_buffer::BufferedImageError kind);
};

}  // namespace vudo_image_proto_buffer
