#pragma once
// The body of every old-interface proxy: the target library (plugin name, "-", this build's
// target triple) from the earlier loader (the executable's directory only, nothing handed over),
// the entry looked up by name on every call and checked against its C type, then called with the
// proxy's own arguments on the calling thread; its result comes back unchanged. A failed forward
// gives the row's failure value (-1, false, or 0 for a u32) and goes to the limited error log as
// the export's name, " error: " and the error chain, so that a per-frame entry whose library is
// missing writes one summary a window, not a record per call.

#include <optional>
#include <string>
#include <string_view>

#include "vizuzaror_base/errors/crate_error.hpp"
#include "vudo_base/plugin_proxy.hpp"
#include "vudo_base/plugin_symbol.hpp"

namespace ipc_addon {

// The library of the earlier loader, or the failure recorded for `export_name`.
std::optional<vudo_base::PluginLibrary> old_interface_library(std::string_view library_name,
                                                              std::string_view export_name);
void old_interface_failed(std::string_view export_name, const vizuzaror_base::CrateError& error);

// The typed entry F of the library, which the returned symbol keeps open while it is called;
// nothing when the forward fails (recorded for `export_name`).
template <class F>
std::optional<vudo_base::PluginEntryCall<F>> resolve_old_interface(std::string_view library_name,
                                                                   std::string_view entry_name,
                                                                   std::string_view export_name) {
    auto library = old_interface_library(library_name, export_name);
    if (!library) return std::nullopt;
    auto symbol = vudo_base::PluginSymbol<F>::load_symbol(*library, entry_name);
    if (!symbol) {
        old_interface_failed(export_name, symbol.error());
        return std::nullopt;
    }
    auto function = symbol->call_function();
    if (!function) {
        old_interface_failed(export_name, function.error());
        return std::nullopt;
    }
    return vudo_base::PluginEntryCall<F>{*std::move(symbol), *function};
}

}  // namespace ipc_addon
