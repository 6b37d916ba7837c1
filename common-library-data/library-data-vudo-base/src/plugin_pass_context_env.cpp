#include <mutex>
#include <string>

#include "vizuzaror_base/registry/global_ref_union.hpp"
#include "vizuzaror_base/values/base_string.hpp"
#include "vudo_base/plugin_function_forms.hpp"
#include "vudo_base/plugin_library.hpp"
#include "vudo_base/plugin_symbol.hpp"

namespace vudo_base {

using vizuzaror_base::CrateResult;

std::string PluginLibrary::set_env_ref_symbol_name(std::string_view library_name) {
    std::string name(library_name);
    for (char& c : name)
        if (c == '-') c = '_';
    constexpr std::string_view plain = "plugin_";
    constexpr std::string_view entry = "plugin_c_";
    for (std::size_t at = name.find(plain); at != std::string::npos;
         at = name.find(plain, at + entry.size()))
        name.replace(at, plain.size(), entry);
    return std::string(vizuzaror_base::trim_white_space(name)) + "_09_0_set_env_ref";
}

CrateResult<PluginLibrary> PluginLibrary::pass_context_env(PluginLibrary library) {
    // The flag is set only after a hand-over the library accepted, so a caller that sees it set
    // never reaches the library before the hand-over has finished.
    if (library.m_env_passed->load(std::memory_order_acquire)) return library;
    std::lock_guard lock(*library.m_env_pass_lock);
    if (library.m_env_passed->load(std::memory_order_acquire)) return library;

    const std::string symbol_name =
        set_env_ref_symbol_name(library.m_library_name_with_arch.m_library_name);
    auto symbol = PluginSymbol<PluginFunctionSetEnvRef>::load_symbol(library, symbol_name);
    if (!symbol) return std::unexpected(std::move(symbol).error());
    auto entry = symbol->call_function();
    if (!entry) return std::unexpected(std::move(entry).error());
    const std::int32_t result = (*entry)(vizuzaror_base::GlobalRefUnion::load_pointer());
    if (result != 0)
        return std::unexpected(VIZ_ERR(
            "pass context env error: " + std::to_string(result) + ", library_name: " +
            library.m_library_name_with_arch.debug_text(true) + ", symbol_name: " + symbol_name));
    library.m_env_passed->store(true, std::memory_order_release);
    return library;
}

}  // namespace vudo_base
