#pragma once
// The body of a live plug-in's image entry (60_0): an encoded image request to the path of its
// cached PNG file (ImageDataWithProtoConverter::disk_file_path_blocking_from_request_bytes),
// replied as text. A failure replies `reply_prefix` and the error chain's detailed text, hands
// the detailed text to `log_failure`, and answers -1, or the reply's result when that is below
// -1. A null reply callback, or anything thrown, answers -1 with no reply.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vudo_image_proto_buffer {

// A plug-in reply callback (PluginReplyCallback).
using TextReplyCallback = std::int32_t (*)(void* ctx, const std::uint8_t* data, std::size_t len);

std::int32_t reply_image_disk_path(const std::uint8_t* request, std::size_t request_len, void* ctx,
                                   TextReplyCallback reply, std::string_view reply_prefix,
                                   void (*log_failure)(const std::string& detailed)) noexcept;

}  // namespace vudo_image_proto_buffer
