#include "vudo_proto_helpers/face_effect_version_generator.hpp"

namespace vudo_proto_helpers {

namespace category = ::vudo_google_proto::generic_shared::defined_window_option::
    face_version_config::face_version_category_config;

std::vector<std::uint8_t> FaceEffectVersionGenerator::to_proto_buffer() const {
    switch (m_face_category) {
        case FaceCategoryEnum::CategoryProtoFaceU:
            return category::OpenGlFaceMacUVersion{}.encode_to_vec();
        case FaceCategoryEnum::CategoryProtoFaceB:
            return category::OpenGlFaceUniversalBVersion{}.encode_to_vec();
        case FaceCategoryEnum::CategoryProtoFaceN:
        case FaceCategoryEnum::CategoryProtoFaceT:
            break;
    }
    return category::OpenGlFaceGenericVersion{}.encode_to_vec();
}

}  // namespace vudo_proto_helpers
