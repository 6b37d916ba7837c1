// The plug-in's C entries. No exception leaves an entry.

#include "pepper_canvas/pepper_canvas_entries.hpp"

#include "pepper_canvas/pepper_canvas_read.hpp"
#include "pepper_canvas/pepper_canvas_register.hpp"
#include "vudo_base/entry_body.hpp"
#include "vudo_base/logger_export.hpp"

namespace {

constexpr vudo_base::EntryBody kRegister(
    "plugin_g_pepper_canvas_10_0 register_web_socket_logic error: ");
constexpr vudo_base::EntryBody kRead(
    "plugin_g_pepper_canvas_20_0 memory_channel_reader_read_data error: ");

}  // namespace

extern "C" VUDO_PLUGIN_EXPORT std::int32_t plugin_g_pepper_canvas_10_0_register_web_socket_logic(
    const std::uint8_t* reader_info, std::size_t reader_info_length, const std::uint8_t* pepper_arg,
    std::size_t pepper_arg_length, const std::uint8_t* id, std::size_t id_length) {
    return kRegister.guarded([&] {
        auto registered = pepper_canvas::register_web_socket_logic(
            reader_info, reader_info_length, pepper_arg, pepper_arg_length, id, id_length);
        return registered ? *registered : kRegister.failed(registered.error());
    });
}

extern "C" VUDO_PLUGIN_EXPORT std::int32_t
plugin_g_pepper_canvas_20_0_memory_channel_reader_read_data(void* ctx,
                                                            PepperReadDataClosure closure) {
    return kRead.guarded([&] {
        if (!closure) return kRead.failed_null("closure");
        auto read =
            vudo_base::block_on_task(pepper_canvas::memory_channel_reader_read_data(ctx, closure));
        return read ? 0 : kRead.failed_limited(read.error(), -1);
    });
}

VUDO_EXPORT_PRINT_LOG_WITH_LEVEL_INTEGER(plugin_g_pepper_canvas_29_0_print_log_with_level_integer)
VUDO_EXPORT_PRINT_LOG_LIMITED_WITH_CLOSURE(
    plugin_g_pepper_canvas_31_0_print_log_limited_with_closure)
