#pragma once
// The body of every proxy stub: get the target library (opened once per process), hand it the
// registry on first use, look the entry up (on every call: nothing is cached) and give it typed
// to the stub, which calls it with its own arguments. A failure is reported through the
// throttled printer as "<entry> loading error: " and the reason, and gives no entry.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "vizuzaror_base/platform_constants.hpp"
#include "vizuzaror_base/values/base_string.hpp"
#include "vudo_base/plugin_error_print.hpp"
#include "vudo_base/plugin_library.hpp"
#include "vudo_base/plugin_symbol.hpp"

namespace vudo_base {

// A resolved entry and the symbol that keeps its library open while the entry is called.
template <class F>
struct PluginEntryCall {
    PluginSymbol<F> symbol;
    F* function;
};

struct PluginProxy {
    // The entry of the library of this build's target; `file` and `line` are the stub's position.
    template <class F>
    static std::optional<PluginEntryCall<F>> resolve(std::string_view library_name,
                                                     std::string_view entry_name, const char* file,
                                                     unsigned line) {
        auto library = PluginLibrary::once_cell_library_with_arch(
            vizuzaror_base::trim_white_space(library_name),
            vizuzaror_base::trim_white_space(vizuzaror_base::kTargetTriple));
        if (library) library = PluginLibrary::pass_context_env(*std::move(library));
        if (!library) return report(file, line, entry_name, library.error());
        auto symbol = PluginSymbol<F>::load_symbol(*library, entry_name);
        if (!symbol) return report(file, line, entry_name, symbol.error());
        auto function = symbol->call_function();
        if (!function) return report(file, line, entry_name, function.error());
        return PluginEntryCall<F>{*std::move(symbol), *function};
    }

    // Calls the entry and gives its own answer, where a stub gives 0 whenever the entry ran: -1
    // when the library, the hand-over or the symbol fails.
    template <class F, class... Args>
    static std::int32_t call_for_answer(std::string_view library_name, std::string_view entry_name,
                                        const char* file, unsigned line, Args&&... args) {
        auto call = resolve<F>(library_name, entry_name, file, line);
        return call ? call->function(std::forward<Args>(args)...) : -1;
    }

  private:
    static std::nullopt_t report(const char* file, unsigned line, std::string_view entry_name,
                                 const vizuzaror_base::CrateError& reason) {
        PluginErrorPrint::print_error_once(vizuzaror_base::CrateError::from_str(
            vizuzaror_base::position_text(file, line) + ", " + std::string(entry_name) +
            " loading error: " + reason.detailed()));
        return std::nullopt;
    }
};

}  // namespace vudo_base
