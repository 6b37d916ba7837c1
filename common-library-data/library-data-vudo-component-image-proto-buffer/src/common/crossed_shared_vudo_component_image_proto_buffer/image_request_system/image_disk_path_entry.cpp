#include "vudo_image_proto_buffer/image_disk_path_entry.hpp"

#include "vudo_image_proto_buffer/image_data_with_proto_converter.hpp"

namespace vudo_image_proto_buffer {

namespace {

std::int32_t reply_text(void* ctx, TextReplyCallback reply, const std::string& text) {
    return reply(ctx, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

}  // namespace

std::int32_t reply_image_disk_path(const std::uint8_t* request, std::size_t request_len, void* ctx,
                                   TextReplyCallback reply, std::string_view reply_prefix,
                                   void (*log_failure)(const std::string& detailed)) noexcept {
    if (!reply) return -1;
    try {
        const auto path = ImageDataWithProtoConverter::disk_file_path_blocking_from_request_bytes(
            request, request_len);
        if (path) return reply_text(ctx, reply, *path);
        const std::string detailed = path.error().detailed();
        const std::int32_t answered = reply_text(ctx, reply, std::string(reply_prefix) + detailed);
        log_failure(detailed);
        return answered < -1 ? answered : -1;
    } catch (...) {
        return -1;
    }
}

}  // namespace vudo_image_proto_buffer
