#include "vudo_proto_helpers/service_parameter_request.hpp"

#include <algorithm>

#include "vizuzaror_base/files/program_input.hpp"
#include "vizuzaror_base/logging/base_log_builder.hpp"
#include "vizuzaror_base/registry/global_ref_sync.hpp"
#include "vizuzaror_base/settings/context_log_settings.hpp"
#include "vizuzaror_base/settings/context_root_directory.hpp"
#include "vizuzaror_base/texts/message_text.hpp"
#include "vizuzaror_base/values/url_userinfo_redaction.hpp"
#include "vudo_proto_helpers/context_feature_flag.hpp"
#include "vudo_proto_helpers/context_process_category.hpp"

namespace vudo_proto_helpers {

using RequestMethod = ServiceParameterRequestMethod;
using vizuzaror_base::GlobalRefSync;

std::optional<ServiceParameterRequest> RequestMethod::find_service_input_parameter(
    const std::vector<std::string>& arguments) {
    for (const std::string& argument : arguments) {
        // One argument at a time, so that each one that holds no parameter is reported before
        // the search moves on; the empty text and odd-length texts are refused, never read as a
        // parameter of defaults.
        auto request =
            vizuzaror_base::proto_from_url_safe_argument<ServiceParameterRequest>(argument);
        if (request) return std::move(*request);
        // The error quotes the argument: credentials of a URL in it stay out.
        vizuzaror_base::BaseLogBuilder::log_message_to_console(vizuzaror_base::redact_url_userinfo(
            "once_cell_service_input_parameter_src error: " + request.error().detailed()));
    }
    return std::nullopt;
}

std::shared_ptr<const ServiceParameterRequest>
RequestMethod::once_cell_service_input_parameter_src() {
    return GlobalRefSync::get_ref_sync_or_init<OptionArcServiceParameterRequest>([] {
               OptionArcServiceParameterRequest element;
               if (auto request = find_service_input_parameter(
                       vizuzaror_base::ProgramInput::input_argument_string_vector())) {
                   element.m_request =
                       std::make_shared<const ServiceParameterRequest>(std::move(*request));
               }
               return element;
           })
        ->m_request;
}

ServiceParameterRequest RequestMethod::effective_service_input_parameter(
    const ServiceParameterRequest* source) {
    ServiceParameterRequest request = source ? *source : ServiceParameterRequest{};
    DirectoryConfig directories;
    directories.service_rooting_directory_path =
        vizuzaror_base::ContextSharedElementRootDirectoryPath::once_cell_element_arc_default()
            ->m_rooting_directory_path;
    directories.log_directory_input_suffix =
        vizuzaror_base::ContextSharedElementLogDirectorySuffix::once_cell_element_arc_default()
            ->to_log_directory_suffix();
    request.directory_config = std::move(directories);
    if (!request.scheduler_config) request.scheduler_config = SingleSchedulerConfig{};
    update_feature_flag_from_input_arg(request);
    return request;
}

std::shared_ptr<const ServiceParameterRequest>
RequestMethod::once_cell_service_input_parameter_default() {
    return GlobalRefSync::get_ref_sync_or_init<OptionDefaultArcServiceParameterRequest>([] {
               const auto source = once_cell_service_input_parameter_src();
               return OptionDefaultArcServiceParameterRequest{
                   std::make_shared<const ServiceParameterRequest>(
                       effective_service_input_parameter(source.get()))};
           })
        ->m_request;
}

std::vector<FeatureEnum> RequestMethod::feature_enum_vec(const ServiceParameterRequest& request) {
    std::vector<FeatureEnum> features;
    if (!request.feature_flag_data) return features;
    for (std::int32_t number : request.feature_flag_data->feature_vec_enum) {
        if (auto feature = vudo_google_proto::enum_from_i32<FeatureEnum>(number))
            features.push_back(*feature);
    }
    return features;
}

bool RequestMethod::is_feature_enum_enabled(const ServiceParameterRequest& request,
                                            FeatureEnum feature) {
    const auto features = feature_enum_vec(request);
    return std::find(features.begin(), features.end(), feature) != features.end();
}

void RequestMethod::update_feature_flag_from_input_arg(ServiceParameterRequest& request) {
    if (!request.feature_flag_data) request.feature_flag_data = FeatureFlagMessage{};
    for (FeatureEnum feature :
         ContextSharedElementFeatureFlag::once_cell_element_arc_default()->m_feature_flag)
        request.feature_flag_data->feature_vec_enum.push_back(static_cast<std::int32_t>(feature));
    request.process_message_category_client_type_data =
        ContextSharedElementProcessCategory::current_client_type();
}

std::string RequestMethod::to_launch_argument(const ServiceParameterRequest& request) {
    return vizuzaror_base::proto_to_compress_url_safe_string(request);
}

}  // namespace vudo_proto_helpers
