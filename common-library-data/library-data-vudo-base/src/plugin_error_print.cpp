#include "vudo_base/plugin_error_print.hpp"

#include "vizuzaror_base/logging/base_log_builder.hpp"
#include "vudo_base/error_printer_limit.hpp"

namespace vudo_base {

void PluginErrorPrint::print_error_once(vizuzaror_base::CrateError error) {
    auto printed = ErrorPrinterLimit::log_error_limited(error.detailed());
    if (!printed)
        vizuzaror_base::BaseLogBuilder::log_message_to_console(printed.error().detailed());
}

}  // namespace vudo_base
