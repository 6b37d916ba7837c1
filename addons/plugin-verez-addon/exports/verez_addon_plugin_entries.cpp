// The add-on's entries of the plug-in interface: the registry hand-over, which refuses a registry
// that is none of this process's or comes after one was adopted (-1), and the example entry.
#include <cstdint>

#include "vudo_base/plugin_declaration.hpp"

VUDO_DECLARE_PLUGIN(verez_addon)

extern "C" VUDO_PLUGIN_EXPORT std::int32_t plugin_c_verez_addon_11_1_empty_verez_node_example() {
    return -96;
}
