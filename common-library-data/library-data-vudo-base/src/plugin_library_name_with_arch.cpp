#include "vudo_base/plugin_library_name_with_arch.hpp"

#include "vizuzaror_base/values/debug_format.hpp"

namespace vudo_base {

PluginLibraryNameWithArch PluginLibraryNameWithArch::from_name_and_arch(std::string_view name,
                                                                        std::string_view arch) {
    return PluginLibraryNameWithArch{std::string(name), std::string(arch)};
}

std::string PluginLibraryNameWithArch::to_library_file_name() const {
    return m_library_name + "-" + m_library_arch;
}

std::string PluginLibraryNameWithArch::debug_text(bool pretty) const {
    return vizuzaror_base::DebugStruct("PluginLibraryNameWithArch", pretty)
        .field("m_library_name", m_library_name)
        .field("m_library_arch", m_library_arch)
        .finish();
}

}  // namespace vudo_base
