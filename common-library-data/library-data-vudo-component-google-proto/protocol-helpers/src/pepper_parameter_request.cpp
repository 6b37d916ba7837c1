#include "vudo_proto_helpers/pepper_parameter_request.hpp"

#include "vizuzaror_base/logging/base_log_builder.hpp"
#include "vizuzaror_base/registry/global_ref_sync.hpp"
#include "vizuzaror_base/texts/message_text.hpp"

namespace vudo_proto_helpers {

std::shared_ptr<const PepperParameterRequest>
PepperParameterRequestMethod::once_cell_pepper_input_parameter(std::string_view text) {
    return vizuzaror_base::GlobalRefSync::get_ref_sync_or_init<OptionArcPepperParameterRequest>(
               [text] {
                   OptionArcPepperParameterRequest element;
                   auto request =
                       vizuzaror_base::proto_from_compress_url_safe_string<PepperParameterRequest>(
                           text);
                   if (request) {
                       element.m_request =
                           std::make_shared<const PepperParameterRequest>(std::move(*request));
                   } else {
                       vizuzaror_base::BaseLogBuilder::log_message_to_console(
                           request.error().detailed());
                   }
                   return element;
               })
        ->m_request;
}

std::shared_ptr<const PepperParameterRequest>
PepperParameterRequestMethod::once_cell_pepper_input_parameter_default() {
    if (auto request = once_cell_pepper_input_parameter("")) return request;
    return std::make_shared<const PepperParameterRequest>();
}

}  // namespace vudo_proto_helpers
