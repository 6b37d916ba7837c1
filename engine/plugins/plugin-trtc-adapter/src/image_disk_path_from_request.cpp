// Entry 60_0: an encoded image request to the path of its cached PNG file, made on the calling
// thread inside this library's runtime, which serves the downloads it spawns; a failure answers
// the entry's name and the error chain's detailed text.

#include <string>

#include "tencent_live_logger.hpp"
#include "trtc_adapter_entries.hpp"
#include "vudo_image_proto_buffer/image_data_with_proto_converter.hpp"

namespace {

std::int32_t reply_text(void* ctx, PluginReplyCallback reply, const std::string& text) {
    return reply(ctx, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

}  // namespace

extern "C" VUDO_PLUGIN_EXPORT std::int32_t plugin_g_trtc_adapter_60_0_image_disk_path_from_request(
    const std::uint8_t* request, std::size_t request_len, void* ctx, PluginReplyCallback reply) {
    if (!reply) return -1;
    try {
        const auto path = vudo_image_proto_buffer::ImageDataWithProtoConverter::
            disk_file_path_blocking_from_request_bytes(request, request_len);
        if (path) return reply_text(ctx, reply, *path);
        const std::string text = "plugin_g_trtc_adapter_60_0_image_disk_path_from_request error: " +
                                 path.error().detailed();
        const std::int32_t answered = reply_text(ctx, reply, text);
        trtc_adapter::TencentLiveLogger::print_tencent_log_string_error(text);
        return answered < -1 ? answered : -1;
    } catch (...) {
        return -1;
    }
}
