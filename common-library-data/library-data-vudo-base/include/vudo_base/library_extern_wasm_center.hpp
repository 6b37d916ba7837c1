#pragma once
// The library extern table: a registry object that holds named library records. Nothing in the
// system fills or reads it beyond its two accessors.

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace vudo_base {

struct LibraryWasmClosureContent {
    std::string m_library_name;
    friend bool operator==(const LibraryWasmClosureContent&,
                           const LibraryWasmClosureContent&) = default;
};

using LibraryWasmClosureMap = std::map<std::string, LibraryWasmClosureContent>;

struct LibraryExternWasmCenter {
    static constexpr std::string_view kFullTypeName =
        "crate_vudo_base::common::crossed_shared_vudo_base::crossed_library_extern::"
        "library_extern_wasm_center::LibraryExternWasmCenter";

    LibraryWasmClosureMap m_library_map;

    // The process's table, made empty on first use.
    static std::shared_ptr<LibraryExternWasmCenter> once_cell_wasm_library_extern_default();
    // The process's table, made from a copy of the map when there is none yet; the map is
    // discarded otherwise.
    static std::shared_ptr<LibraryExternWasmCenter> once_cell_wasm_library_extern_with_value(
        const LibraryWasmClosureMap& map);
};

}  // namespace vudo_base
