// The plug-in's C entries: each decodes its identifier (the per-frame write only when its bytes
// are not the identifier's key), runs its manager operation to completion on the calling thread
// and answers through the caller's callback. No exception leaves an entry;
// failures are logged with the entry's text (the per-frame write through the throttled printer)
// and answered -1.

#include <cstdint>
#include <span>
#include <string>

#include "frame_store/frame_shared_memory_manager.hpp"
#include "vizuzaror_base/logging/log_macros.hpp"
#include "vizuzaror_base/texts/message_text.hpp"
#include "vudo_base/entry_body.hpp"
#include "vudo_base/plugin_declaration.hpp"
#include "vudo_shared_memory/frame_u8_count.hpp"

using frame_store::CrateError;
using frame_store::CrateResult;
using frame_store::FrameSharedMemoryManager;
using frame_store::ProtoSharedMemoryIdent;
using vudo_base::block_on_task;
using vudo_base::EntryBody;

namespace {

// The largest frame a channel takes: 7680 x 4320 pixels of 4 bytes.
constexpr std::uint64_t kLargestFrameU8Count = 7680ULL * 4320ULL * 4ULL;

CrateResult<ProtoSharedMemoryIdent> decode_ident(const std::uint8_t* bytes, std::size_t length) {
    return vizuzaror_base::proto_from_buffer_vector<ProtoSharedMemoryIdent>(
        std::span<const std::uint8_t>(bytes, bytes ? length : 0));
}

// Hands the encoded message to the callback; "<what> string set error: " with its answer.
template <class M>
CrateResult<void> answer(const M& message, void* ctx, PluginReplyCallback reply,
                         std::string_view what) {
    const std::vector<std::uint8_t> bytes = message.encode_to_vec();
    const std::int32_t code = reply(ctx, bytes.data(), bytes.size());
    if (code != 0)
        return std::unexpected(
            VIZ_ERR(std::string(what) + " string set error: " + std::to_string(code)));
    return {};
}

}  // namespace

// The registry hand-over; a refused registry answers -1, which the loader's retry needs.
VUDO_DECLARE_PLUGIN(frame_store)

extern "C" VUDO_PLUGIN_EXPORT std::int32_t plugin_g_frame_store_12_0_shared_memory_writer_insert
VUDO_PLUGIN_PARAMS(VUDO_PLUGIN_FORM_REQUEST_WITH_REPLY) {
    constexpr EntryBody entry("plugin_g_frame_store_12_0 shared_memory_writer_insert error: ");
    return entry.guarded([&] {
        if (!reply) return entry.failed_null("reply callback");
        auto ident = decode_ident(request, request_len);
        if (!ident) return entry.failed(ident.error());
        auto result = block_on_task(FrameSharedMemoryManager::call_writer_insert(
            FrameSharedMemoryManager::manager()->m_channels, *std::move(ident)));
        if (!result) return entry.failed(result.error());
        auto answered = answer(*result, ctx, reply, "call_writer_insert");
        return answered ? 0 : entry.failed(answered.error());
    });
}

extern "C" VUDO_PLUGIN_EXPORT std::int32_t plugin_c_frame_store_12_0_shared_memory_writer_insert
VUDO_PLUGIN_PARAMS(VUDO_PLUGIN_FORM_REQUEST_WITH_REPLY) {
    return plugin_g_frame_store_12_0_shared_memory_writer_insert(request, request_len, ctx, reply);
}

extern "C" VUDO_PLUGIN_EXPORT std::int32_t plugin_g_frame_store_12_1_shared_memory_writer_remove
VUDO_PLUGIN_PARAMS(VUDO_PLUGIN_FORM_BYTES) {
    constexpr EntryBody entry("plugin_g_frame_store_12_1 shared_memory_writer_remove error: ");
    return entry.guarded([&] {
        auto ident = decode_ident(data, length);
        if (!ident) return entry.failed(ident.error());
        auto removed = block_on_task(FrameSharedMemoryManager::call_writer_remove(
            FrameSharedMemoryManager::manager()->m_channels, *std::move(ident)));
        return removed ? 0 : entry.failed(removed.error());
    });
}

// A null identifier or an empty one is refused before the manager exists (the host's warm-up
// makes such a call).
extern "C" VUDO_PLUGIN_EXPORT std::int32_t plugin_c_frame_store_12_1_shared_memory_writer_remove
VUDO_PLUGIN_PARAMS(VUDO_PLUGIN_FORM_BYTES) {
    if (!data) return -110;
    if (length == 0) return -111;
    return plugin_g_frame_store_12_1_shared_memory_writer_remove(data, length);
}

extern "C" VUDO_PLUGIN_EXPORT std::int32_t
plugin_g_frame_store_12_2_shared_memory_writer_write_data(const std::uint8_t* ident_bytes,
                                                          std::size_t ident_len,
                                                          const std::uint8_t* pixels,
                                                          std::uint32_t width, std::uint32_t height,
                                                          std::uint32_t bytes_per_pixel,
                                                          std::uint32_t rotation, bool is_rgba) {
    constexpr EntryBody entry("plugin_g_frame_store_12_2 shared_memory_writer_write_data error: ");
    const auto throttled = [&](const CrateError& error) { return entry.failed_limited(error, -1); };
    return entry.guarded([&] {
        // The frame's size in checked arithmetic: the caller's buffer is only as large as that.
        const std::uint64_t length =
            vudo_shared_memory::checked_frame_u8_count(width, height, bytes_per_pixel)
                .value_or(~std::uint64_t{0});
        if (length > kLargestFrameU8Count)
            return throttled(CrateError::from_str(
                VIZ_POS_MSG("frame size error: " + std::to_string(width) + " x " +
                            std::to_string(height) + " x " + std::to_string(bytes_per_pixel) +
                            ", largest frame " + std::to_string(kLargestFrameU8Count))));
        if (!pixels && length > 0)
            return throttled(CrateError::from_str(VIZ_POS_MSG("pixel pointer is null")));
        const auto meta = frame_store::VideoDataMeta::from_video_meta_info(
            width, height, bytes_per_pixel, rotation, is_rgba);
        const auto manager = FrameSharedMemoryManager::manager();
        // The identifier's bytes are decoded only when they are not its key.
        auto written = block_on_task(FrameSharedMemoryManager::call_writer_write_data(
            manager->m_channels, manager->m_samples,
            std::span<const std::uint8_t>(ident_bytes, ident_bytes ? ident_len : 0), meta,
            std::span<const std::uint8_t>(pixels, static_cast<std::size_t>(length))));
        return written ? 0 : throttled(written.error());
    });
}

extern "C" VUDO_PLUGIN_EXPORT std::int32_t
plugin_c_frame_store_12_2_shared_memory_writer_write_data(const std::uint8_t* ident,
                                                          std::size_t ident_len,
                                                          const std::uint8_t* pixels,
                                                          std::uint32_t width, std::uint32_t height,
                                                          std::uint32_t bytes_per_pixel,
                                                          std::uint32_t rotation, bool is_rgba) {
    return plugin_g_frame_store_12_2_shared_memory_writer_write_data(
        ident, ident_len, pixels, width, height, bytes_per_pixel, rotation, is_rgba);
}

extern "C" VUDO_PLUGIN_EXPORT std::int32_t plugin_g_frame_store_12_3_shared_memory_writer_read_data
VUDO_PLUGIN_PARAMS(VUDO_PLUGIN_FORM_REQUEST_WITH_REPLY) {
    constexpr EntryBody entry("plugin_g_frame_store_12_3 shared_memory_writer_read_data error: ");
    return entry.guarded([&] {
        if (!reply) return entry.failed_null("reply callback");
        auto ident = decode_ident(request, request_len);
        if (!ident) return entry.failed(ident.error());
        auto element = block_on_task(FrameSharedMemoryManager::call_writer_read_data(
            FrameSharedMemoryManager::manager()->m_channels, *std::move(ident)));
        if (!element) return entry.failed(element.error());
        auto answered = answer(*element, ctx, reply, "call_writer_read_data");
        return answered ? 0 : entry.failed(answered.error());
    });
}

extern "C" VUDO_PLUGIN_EXPORT std::int32_t plugin_c_frame_store_12_3_shared_memory_writer_read_data
VUDO_PLUGIN_PARAMS(VUDO_PLUGIN_FORM_REQUEST_WITH_REPLY) {
    return plugin_g_frame_store_12_3_shared_memory_writer_read_data(request, request_len, ctx,
                                                                    reply);
}

extern "C" VUDO_PLUGIN_EXPORT std::int32_t
plugin_g_frame_store_12_5_shared_memory_writer_ident_vector_filled(void* ctx,
                                                                   PluginReplyCallback reply) {
    constexpr EntryBody entry(
        "plugin_g_frame_store_12_5 shared_memory_writer_ident_vector_filled error: ");
    return entry.guarded([&] {
        if (!reply) return entry.failed_null("reply callback");
        auto request = block_on_task(FrameSharedMemoryManager::call_writer_filled_capture_request(
            FrameSharedMemoryManager::manager()->m_channels));
        if (!request) return entry.failed(request.error());
        auto answered = answer(*request, ctx, reply, "call_writer_filled_capture_request");
        return answered ? 0 : entry.failed(answered.error());
    });
}

extern "C" VUDO_PLUGIN_EXPORT std::int32_t
plugin_c_frame_store_12_5_shared_memory_writer_ident_vector_filled(void* ctx,
                                                                   PluginReplyCallback reply) {
    return plugin_g_frame_store_12_5_shared_memory_writer_ident_vector_filled(ctx, reply);
}
