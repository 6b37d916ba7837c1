#pragma once
// The launch parameters of the Pepper render plug-in, handed in as the URL-safe text of an encoded
// PepperParameterRequest; the first text handed in decides for the whole process.

#include <memory>
#include <string_view>

#include "vudo_proto_helpers/launch_types.hpp"

namespace vudo_proto_helpers {

struct OptionArcPepperParameterRequest {
    static constexpr std::string_view kFullTypeName =
        "crate_vudo_component_google_proto::common::orrin_shared_vudo_component_google_proto::"
        "parameter_launching::pepper_parameter_extend::OptionArcPepperParameterRequest";
    std::shared_ptr<const PepperParameterRequest> m_request;
};

struct PepperParameterRequestMethod {
    // The process's set, or null when the first text did not decode (its error is printed).
    static std::shared_ptr<const PepperParameterRequest> once_cell_pepper_input_parameter(
        std::string_view text);
    // The process's set, or the defaults when there is none.
    static std::shared_ptr<const PepperParameterRequest> once_cell_pepper_input_parameter_default();
};

}  // namespace vudo_proto_helpers
