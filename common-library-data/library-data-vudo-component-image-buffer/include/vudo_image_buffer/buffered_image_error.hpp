#pragma once
// The ten kinds of image failure. An image error's text ends with its kind's code ident
// "[s-BIE]<name>[e-BIE]", so code that holds only the text recovers the kind from it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "vizuzaror_base/errors/crate_error.hpp"

namespace vudo_image_buffer {

using vizuzaror_base::CrateError;
using vizuzaror_base::CrateResult;

enum class BufferedImageError : std::int32_t {
    OtherError = -10,
    SizeLimited = -11,
    DecodeError = -12,
    StreamError = -13,
    NetworkError = -14,
    SizeNotMatch = -15,
    UnknownFormat = -16,
    EncodeError = -17,
    ParameterError = -18,
    DiskStorageError = -19,
};

struct BufferedImageErrorMethod {
    // All kinds in declaration order, OtherError first.
    static std::vector<BufferedImageError> default_enum_vector();
    // The kind's name as declared, also its debug text.
    static std::string_view name(BufferedImageError kind);
    static std::string to_code_ident_string(BufferedImageError kind);
    // The first kind in declaration order whose code ident the text contains.
    static CrateResult<BufferedImageError> code_ident_from_error(std::string_view text);
};

}  // namespace vudo_image_buffer
