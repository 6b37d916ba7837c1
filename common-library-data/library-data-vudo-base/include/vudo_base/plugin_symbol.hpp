#pragma once
// One resolved entry point of an opened plug-in library, typed by the entry's C function type F.
// It lives for one call and keeps the library open meanwhile; nothing caches it.

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "vizuzaror_base/errors/crate_error.hpp"
#include "vizuzaror_base/registry/pointer_box.hpp"
#include "vudo_base/ffi_type_name.hpp"
#include "vudo_base/plugin_library.hpp"

namespace vudo_base {

namespace detail {
// The entry's address in the opened library, or "symbol not found: " with the loader's
// description, the name and the expected type's text. A look-up without an address fails even
// when the loader gives no description.
vizuzaror_base::CrateResult<void*> load_symbol_address(void* handle, std::string_view name,
                                                       std::string_view type_text);
}  // namespace detail

template <class F>
class PluginSymbol {
  public:
    static vizuzaror_base::CrateResult<PluginSymbol> load_symbol(const PluginLibrary& library,
                                                                 std::string_view symbol_name) {
        auto address = detail::load_symbol_address(library.m_library->native(), symbol_name,
                                                   function_type_text());
        if (!address) return std::unexpected(std::move(address).error());
        return PluginSymbol(library,
                            vizuzaror_base::PointerBox::from_value(reinterpret_cast<F*>(*address)));
    }

    // The typed entry after checking the stored type; the caller calls it.
    vizuzaror_base::CrateResult<F*> call_function() const {
        auto typed = vizuzaror_base::PointerBox::cast_box_raw_pointer_ref<F*>(m_symbol.address());
        if (!typed) return std::unexpected(std::move(typed).error());
        return typed->get();
    }

    // Made once per entry type: every call of a proxy stub looks its entry up.
    static const std::string& function_type_text() {
        static const std::string text = vizuzaror_base::full_type_name<F*>();
        return text;
    }
    const PluginLibraryNameWithArch& library_name_with_arch() const {
        return m_library.m_library_name_with_arch;
    }

  private:
    PluginSymbol(PluginLibrary library, vizuzaror_base::PointerBox symbol)
        : m_library(std::move(library)), m_symbol(std::move(symbol)) {}

    PluginLibrary m_library;
    vizuzaror_base::PointerBox m_symbol;
};

}  // namespace vudo_base
