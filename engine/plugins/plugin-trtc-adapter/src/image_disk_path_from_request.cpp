// Entry 60_0: an encoded image request to the path of its cached PNG file, made on the calling
// thread inside the image-request library's runtime, which serves the downloads it spawns; a
// failure answers the entry's name and the error chain's detailed text.

#include <string>

#include "tencent_live_logger.hpp"
#include "trtc_adapter_entries.hpp"
#include "vudo_image_proto_buffer/image_disk_path_entry.hpp"

namespace {

constexpr const char* kFailure = "plugin_g_trtc_adapter_60_0_image_disk_path_from_request error: ";

void log_failure(const std::string& detailed) {
    trtc_adapter::TencentLiveLogger::print_tencent_log_string_error(kFailure + detailed);
}

}  // namespace

extern "C" VUDO_PLUGIN_EXPORT std::int32_t plugin_g_trtc_adapter_60_0_image_disk_path_from_request(
    const std::uint8_t* request, std::size_t request_len, void* ctx, PluginReplyCallback reply) {
    return vudo_image_proto_buffer::reply_image_disk_path(request, request_len, ctx, reply,
                                                          kFailure, &log_failure);
}
