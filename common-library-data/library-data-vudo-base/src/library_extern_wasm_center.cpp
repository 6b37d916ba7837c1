#include "vudo_base/library_extern_wasm_center.hpp"

#include "vizuzaror_base/registry/global_ref_sync.hpp"

namespace vudo_base {

std::shared_ptr<LibraryExternWasmCenter>
LibraryExternWasmCenter::once_cell_wasm_library_extern_default() {
    return once_cell_wasm_library_extern_with_value({});
}

std::shared_ptr<LibraryExternWasmCenter>
LibraryExternWasmCenter::once_cell_wasm_library_extern_with_value(
    const LibraryWasmClosureMap& map) {
    return vizuzaror_base::GlobalRefSync::get_ref_sync_or_init<LibraryExternWasmCenter>(
        [&] { return LibraryExternWasmCenter{map}; });
}

}  // namespace vudo_base
