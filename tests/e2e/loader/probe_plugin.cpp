// A test plug-in that carries the proxy stubs and tells its caller where it was loaded from,
// which registry it uses and what it sees of a shared setting.
#include <cstdint>
#include <string>

#include "vizuzaror_base/registry/global_ref_union.hpp"
#include "vizuzaror_base/settings/const_value_directory.hpp"
#include "vizuzaror_base/settings/context_log_settings.hpp"
#include "vudo_base/plugin_declaration.hpp"

VUDO_DECLARE_PLUGIN(loader_probe)

namespace {

std::int32_t reply_text(void* context, PluginReplyCallback reply, const std::string& text) {
    return reply(context, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

}  // namespace

extern "C" VUDO_PLUGIN_EXPORT std::int32_t plugin_c_loader_probe_01_0_where(
    void* context, PluginReplyCallback reply) {
    return reply_text(context, reply,
                      vizuzaror_base::ConstValueDirectory::get_current_library_path().value_or(""));
}

extern "C" VUDO_PLUGIN_EXPORT std::int32_t plugin_c_loader_probe_02_0_registry(void** registry) {
    *registry = vizuzaror_base::GlobalRefUnion::load_pointer();
    return 0;
}

extern "C" VUDO_PLUGIN_EXPORT std::int32_t plugin_c_loader_probe_03_0_log_directory_suffix(
    void* context, PluginReplyCallback reply) {
    return reply_text(
        context, reply,
        vizuzaror_base::ContextSharedElementLogDirectorySuffix::once_cell_element_arc_default()
            ->to_log_directory_suffix());
}
