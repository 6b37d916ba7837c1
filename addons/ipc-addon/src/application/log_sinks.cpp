#include "ipc_addon/application/log_sinks.hpp"

#include "vizuzaror_base/logging/base_log_builder.hpp"
#include "vizuzaror_base/settings/context_log_settings.hpp"

namespace ipc_addon {

void install_log_sinks(bool console_log_output) {
    if (!console_log_output)
        vizuzaror_base::ContextSharedElementConsoleLogEnabled::once_cell_element_arc_with_value(
            "0");
    vizuzaror_base::BaseLogBuilder::check_log_init();
}

}  // namespace ipc_addon
