// Entry 60_0: an encoded image request to the path of its cached PNG file. The conversion runs
// to its end on the calling thread inside this library's runtime, which serves the downloads it
// spawns; a failure answers the error chain's detailed text.

#include <span>
#include <string>

#include "tencent_live_logger.hpp"
#include "trtc_adapter_entries.hpp"
#include "vizuzaror_base/async/future_crossed.hpp"
#include "vizuzaror_base/values/message_text.hpp"
#include "vizuzaror_future_running/const_run_time_native.hpp"
#include "vudo_image_proto_buffer/image_data_with_proto_converter.hpp"

namespace {

using vudo_image_proto_buffer::ImageDataWithProtoConverter;
using vudo_image_proto_buffer::ImageProtoRequestData;

vizuzaror_base::CrateResult<std::string> disk_path_of(std::span<const std::uint8_t> bytes) {
    auto decoded = vizuzaror_base::proto_from_buffer_vector<ImageProtoRequestData>(bytes);
    if (!decoded) return std::unexpected(std::move(decoded.error()));
    return vizuzaror_future_running::ConstRunTimeNative::block_on_future<std::string>(
        vizuzaror_base::box_future(
            ImageDataWithProtoConverter::disk_file_path_from_image_request(std::move(*decoded))));
}

std::int32_t reply_text(void* ctx, PluginReplyCallback reply, const std::string& text) {
    return reply(ctx, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

}  // namespace

extern "C" VUDO_PLUGIN_EXPORT std::int32_t plugin_g_trtc_adapter_60_0_image_disk_path_from_request(
    const std::uint8_t* request, std::size_t request_len, void* ctx, PluginReplyCallback reply) {
    if (!reply) return -1;
    try {
        auto path = request || request_len == 0
                        ? disk_path_of(std::span<const std::uint8_t>(request, request_len))
                        : vizuzaror_base::CrateResult<std::string>(
                              std::unexpected(VIZ_ERR("null request bytes")));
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
