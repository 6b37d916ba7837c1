#pragma once
// The key of a plug-in library: its library name and its target architecture name.

#include <compare>
#include <string>
#include <string_view>

namespace vudo_base {

struct PluginLibraryNameWithArch {
    static constexpr std::string_view kFullTypeName =
        "crate_vudo_base::common::crossed_shared_vudo_base::dynamic_library_loading::"
        "plugin_native_system::plugin_library_name_with_arch::PluginLibraryNameWithArch";

    std::string m_library_name;
    std::string m_library_arch;

    // Both texts unchanged.
    static PluginLibraryNameWithArch from_name_and_arch(std::string_view name,
                                                        std::string_view arch);
    // The library name, "-" and the architecture name: the file name without "lib" and suffix.
    std::string to_library_file_name() const;
    std::string debug_text(bool pretty) const;

    // Bytewise, name first.
    friend auto operator<=>(const PluginLibraryNameWithArch&,
                            const PluginLibraryNameWithArch&) = default;
};

}  // namespace vudo_base
