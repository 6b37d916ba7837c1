#pragma once
// The default OpenGL context request of a face-effect category, encoded for the window plug-in.

#include <cstdint>
#include <vector>

#include "proto_google_orrin/generic_shared/defined_window_option/face_version_config.msg.hpp"

namespace vudo_proto_helpers {

using FaceCategoryEnum = ::vudo_google_proto::generic_shared::defined_window_option::
    face_version_config::face_version_category_config::FaceCategoryEnum;

struct FaceEffectVersionGenerator {
    FaceCategoryEnum m_face_category = FaceCategoryEnum::CategoryProtoFaceN;

    // U: the macOS U version; B: the universal B version; N and T: the generic version.
    std::vector<std::uint8_t> to_proto_buffer() const;
};

}  // namespace vudo_proto_helpers
