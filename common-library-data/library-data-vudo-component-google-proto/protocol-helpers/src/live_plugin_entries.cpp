#include "vudo_proto_helpers/live_plugin_entries.hpp"

#include <vector>

#include "vudo_base/entry_body.hpp"
#include "vudo_proto_helpers/build_target_info.hpp"
#include "vudo_proto_helpers/plugin_live_closure_proto_export.hpp"

namespace vudo_proto_helpers {

bool LiveEntryBodies::video_buffer_format_is_rgba() noexcept {
    try {
        return PluginLiveClosureProtoExport::get_video_buffer_format_is_rgba();
    } catch (...) {
        return false;
    }
}

std::size_t LiveEntryBodies::log_level_enumerate(std::size_t* out) noexcept {
    try {
        std::size_t level = 0;
        return PluginLiveClosureProtoExport::set_log_level_enumerate_integer_pointer(out ? out
                                                                                         : &level);
    } catch (...) {
        return 4;
    }
}

std::int32_t LiveEntryBodies::build_info(std::string_view failure, void* ctx,
                                         PluginReplyCallback reply) {
    const vudo_base::EntryBody entry(failure);
    return entry.guarded([&] {
        if (!reply) return entry.failed_null("reply callback");
        const std::vector<std::uint8_t> bytes =
            AutoProtoBuildInfoMethod::get_compiled_time_stamp_target().encode_to_vec();
        return reply(ctx, bytes.data(), bytes.size());
    });
}

std::int32_t LiveEntryBodies::storage_directory_path(std::string_view failure, LiveIndexEnum live,
                                                     void* ctx,
                                                     vudo_base::ContextPathCallback reply) {
    const vudo_base::EntryBody entry(failure);
    return entry.guarded([&] {
        if (!reply) return entry.failed_null("reply callback");
        return PluginLiveClosureProtoExport::get_storage_directory_path(
            PluginLiveClosureProtoExport::from_live_index_enum(live), ctx, reply);
    });
}

}  // namespace vudo_proto_helpers
