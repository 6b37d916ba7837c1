// Entry 60_0: an encoded image request to the path of its cached PNG file, made on the calling
// thread inside the image-request library's runtime, which serves the downloads it spawns. A
// failure answers the error chain's detailed text and logs it behind the entry's name.

#include <string>

#include "vidoz_adapter_entries.hpp"
#include "vidoz_logger.hpp"
#include "vudo_image_proto_buffer/image_disk_path_entry.hpp"

namespace {

void log_failure(const std::string& detailed) {
    vidoz_adapter::VidozLogger::print_vidoz_log_string_error(
        "plugin_g_vidoz_adapter_60_0_image_disk_path_from_request error: " + detailed);
}

}  // namespace

extern "C" VUDO_PLUGIN_EXPORT std::int32_t plugin_g_vidoz_adapter_60_0_image_disk_path_from_request(
    const std::uint8_t* request, std::size_t request_len, void* ctx, PluginReplyCallback reply) {
    return vudo_image_proto_buffer::reply_image_disk_path(request, request_len, ctx, reply, "",
                                                          &log_failure);
}
