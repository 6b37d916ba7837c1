// The add-on's entries of the plug-in interface. It keeps its own registry (its settings and
// logging come from JavaScript), and it has no test image generator of its own.
#include <cstdint>

#include "vudo_base/plugin_declaration.hpp"

VUDO_DECLARE_PLUGIN_KEEPING_OWN_REGISTRY(frame_reader)

extern "C" VUDO_PLUGIN_EXPORT std::int32_t plugin_c_frame_reader_11_1_generate_random_image_buffer(
    std::size_t, std::size_t, std::size_t*, std::size_t*, std::size_t, void*, PluginReplyCallback) {
    return -23;
}
