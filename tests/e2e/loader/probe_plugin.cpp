// A test plug-in that carries the proxy stubs and tells its caller where it was loaded from,
// which registry it uses and what it sees of a shared setting.
#include <cstdint>
#include <string>

#include "vizuzaror_base/registry/global_ref_union.hpp"
#include "vizuzaror_base/registry/process_start_facts.hpp"
#include "vizuzaror_base/settings/const_value_directory.hpp"
#include "vizuzaror_base/settings/context_log_settings.hpp"
#include "vizuzaror_base/values/base_string.hpp"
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

// What this library knows of a directory it never made: its resolved path when another library of
// the process made it, else "none"; then the process's last argument.
extern "C" VUDO_PLUGIN_EXPORT std::int32_t plugin_c_loader_probe_04_0_made_directory(
    void* context, PluginReplyCallback reply, const std::uint8_t* path, std::size_t size) {
    auto& facts = vizuzaror_base::ProcessStartFacts::once_cell_process_start_facts();
    const auto made = facts.made_directory(vizuzaror_base::BaseString0Method::s_p_1_std_path(
        std::string_view(reinterpret_cast<const char*>(path), size)));
    return reply_text(context, reply, made.value_or("none") + " " + facts.m_arguments.back());
}
