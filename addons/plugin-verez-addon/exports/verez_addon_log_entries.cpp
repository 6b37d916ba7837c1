// The add-on's log entries: the JavaScript logging function's, the bridge's and the throttled one.
#include "verez_addon/verez_addon_entries.hpp"
#include "vudo_base/logger_export.hpp"

VUDO_EXPORT_PRINT_LOG_WITH_LEVEL_STRING(plugin_g_verez_addon_30_0_print_log_with_level_string)
VUDO_EXPORT_PRINT_LOG_WITH_LEVEL_INTEGER(plugin_g_verez_addon_30_1_print_log_with_integer)
VUDO_EXPORT_PRINT_LOG_LIMITED_WITH_CLOSURE(
    plugin_g_verez_addon_31_0_print_limited_log_error_with_closure)
