// Prints the child-process arguments and the hub settings as this process resolves them from
// its own command line, one per line after a "probe: " tag.
#include <string>

#include "crab_base/context_feature_future_method.hpp"
#include "crab_base/context_shared_enum_collection.hpp"
#include "crab_base/context_target_process_watching.hpp"
#include "crab_base/context_web_socket_service_process_id.hpp"
#include "vizuzaror_base/logging/base_log_builder.hpp"

int main() {
    using namespace crab_base;
    const auto say = [](const std::string& text) {
        vizuzaror_base::BaseLogBuilder::log_message_to_console("probe: " + text);
    };
    for (const auto& argument :
         ContextSharedEnumCollectionMethod::default_element_argument_vector())
        say(argument);
    say(ContextSharedElementWebSocketServiceProcessIdConfig::to_console_argument_key_value(
        *ContextSharedElementWebSocketServiceProcessIdConfig::once_cell_element_arc_default()));
    say(ContextSharedElementTargetProcessWatchingIdConfig::to_console_argument_key_value(
        *ContextSharedElementTargetProcessWatchingIdConfig::once_cell_element_arc_default()));
    say(ContextSharedFeatureFutureMethodUsed::to_console_argument_key_value(
        *ContextSharedFeatureFutureMethodUsed::once_cell_element_arc_default()));
    return 0;
}
