#include "vudo_base/plugin_symbol.hpp"

#include <dlfcn.h>

namespace vudo_base::detail {

vizuzaror_base::CrateResult<void*> load_symbol_address(void* handle, std::string_view name,
                                                       std::string_view type_text) {
    const std::string symbol_name(name);
    // The loader's pending error is per thread: cleared before, read after a failed look-up.
    dlerror();
    void* address = dlsym(handle, symbol_name.c_str());
    if (address) return address;
    const char* description = dlerror();
    return std::unexpected(
        VIZ_ERR("symbol not found: " + std::string(description ? description : "no loader error") +
                ", symbol name: " + symbol_name + ", type name: " + std::string(type_text)));
}

}  // namespace vudo_base::detail
