#pragma once
// The launch parameters of the process: the source set, the first process argument that reads as
// the URL-safe text of an encoded ServiceParameterRequest, and the effective set, the source set
// (or defaults) with the directories, scheduler, features and category of the process settings.
// Both are computed once per process and shared by every library through the registry.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vudo_proto_helpers/launch_types.hpp"

namespace vudo_proto_helpers {

// Registry element of the source set; the request is null when no argument held one.
struct OptionArcServiceParameterRequest {
    static constexpr std::string_view kFullTypeName =
        "crate_vudo_component_google_proto::common::orrin_shared_vudo_component_google_proto::"
        "parameter_launching::service_parameter_extend::OptionArcServiceParameterRequest";
    std::shared_ptr<const ServiceParameterRequest> m_request;
};

// Registry element of the effective set; never null.
struct OptionDefaultArcServiceParameterRequest {
    static constexpr std::string_view kFullTypeName =
        "crate_vudo_component_google_proto::common::orrin_shared_vudo_component_google_proto::"
        "parameter_launching::service_parameter_extend::OptionDefaultArcServiceParameterRequest";
    std::shared_ptr<const ServiceParameterRequest> m_request;
};

struct ServiceParameterRequestMethod {
    // The source set of the process, or null. Arguments that hold no launch parameter are each
    // reported on standard output ("once_cell_service_input_parameter_src error: " and the error
    // chain); an empty argument is never taken for one.
    static std::shared_ptr<const ServiceParameterRequest> once_cell_service_input_parameter_src();
    // The effective set of the process.
    static std::shared_ptr<const ServiceParameterRequest>
    once_cell_service_input_parameter_default();

    // The source-set search over a given argument list, reporting as above.
    static std::optional<ServiceParameterRequest> find_service_input_parameter(
        const std::vector<std::string>& arguments);
    // The effective set made from a source set (null for defaults) and the current settings.
    static ServiceParameterRequest effective_service_input_parameter(
        const ServiceParameterRequest* source);

    // The known features of the request in order, duplicates kept, other numbers dropped.
    static std::vector<FeatureEnum> feature_enum_vec(const ServiceParameterRequest& request);
    static bool is_feature_enum_enabled(const ServiceParameterRequest& request,
                                        FeatureEnum feature);
    // Appends the "feature-flag" features and sets the category of "process-category".
    static void update_feature_flag_from_input_arg(ServiceParameterRequest& request);

    // The URL-safe text of the encoded request: the argument that hands it to a child process.
    static std::string to_launch_argument(const ServiceParameterRequest& request);
};

}  // namespace vudo_proto_helpers
