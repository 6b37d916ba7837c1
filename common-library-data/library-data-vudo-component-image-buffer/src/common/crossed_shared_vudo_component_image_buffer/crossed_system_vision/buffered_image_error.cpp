// Kind names, code idents and the search for an ident in an error text.

#include "vudo_image_buffer/buffered_image_error.hpp"

#include <optional>

#include "vizuzaror_base/errors/option_result.hpp"
#include "vizuzaror_base/values/base_string.hpp"

namespace vizuzaror_base {
// Gives each error kind a fixed name and a tagged marker, and recovers a kind from an error text
// by searching for those markers. code_ident_from_error takes its candidates from
// default_enum_vector and builds each marker with to_code_ident_string, which in turn uses name.
// Writing and searching share that one function, so the two forms cannot drift apart.
template <>
struct TypeNameOf<vudo_image_buffer::BufferedImageError> {
    static std::string full_name() {
        return "crate_vudo_component_image_buffer::common::crossed_shared_vudo_component_image_"
               "buffer::crossed_system_vision::buffered_image_error::BufferedImageError";
    }
};
}  // namespace vizuzaror_base

namespace vudo_image_buffer {

// A kind left out of this list is never found by code_ident_from_error, and the order here decides
// which kind wins when a text holds several markers.
std::vector<BufferedImageError> BufferedImageErrorMethod::default_enum_vector() {
    using K = BufferedImageError;
    return {K::OtherError,     K::SizeLimited,     K::DecodeError,   K::StreamError,
            K::NetworkError,   K::SizeNotMatch,    K::UnknownFormat, K::EncodeError,
            K::ParameterError, K::DiskStorageError};
}

std::string_view BufferedImageErrorMethod::name(BufferedImageError kind) {
    switch (kind) {
        case BufferedImageError::OtherError:
            return "OtherError";
        case BufferedImageError::SizeLimited:
            return "SizeLimited";
        case BufferedImageError::DecodeError:
            return "DecodeError";
        case BufferedImageError::StreamError:
            return "StreamError";
        case BufferedImageError::NetworkError:
            return "NetworkError";
        case BufferedImageError::SizeNotMatch:
            return "SizeNotMatch";
        case BufferedImageError::UnknownFormat:
            return "UnknownFormat";
        case BufferedImageError::EncodeError:
            return "EncodeError";
        case BufferedImageError::ParameterError:
            return "ParameterError";
        case BufferedImageError::DiskStorageError:
            return "DiskStorageError";
    }
    // A value that matches no case is named like OtherError.
    return "OtherError";
}

std::string BufferedImageErrorMethod::to_code_ident_string(BufferedImageError kind) {
    // The tags on both sides keep a bare word such as DecodeError in a message from being taken
    // for a kind.
    return "[s-BIE]" + vizuzaror_base::BaseString0Method::s_p_0_drop_white(name(kind)) + "[e-BIE]";
}

CrateResult<BufferedImageError> BufferedImageErrorMethod::code_ident_from_error(
    std::string_view text) {
    for (const BufferedImageError kind : default_enum_vector()) {
        // List order wins over text order: a text with the DecodeError marker followed by the
        // SizeLimited marker yields SizeLimited.
        if (text.find(to_code_ident_string(kind)) != std::string_view::npos) return kind;
    }
    using Missing = std::optional<BufferedImageError>;
    return std::unexpected(
        CrateError::from_str(VIZ_POS_MSG("error not found in image code: " + std::string(text)))
            .str_back(vizuzaror_base::option_empty_text(
                vizuzaror_base::TraitSourcePath<Missing>::struct_name())));
}

}  // namespace vudo_image_buffer
