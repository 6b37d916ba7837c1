// The add-on's reader and log entries. No exception leaves an entry; out-parameters are written
// only on success.

#include "frame_reader/frame_reader_entries.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <string>

#include "vizuzaror_base/logging/log_macros.hpp"
#include "vizuzaror_base/texts/message_text.hpp"
#include "vizuzaror_base/texts/pointer_str.hpp"
#include "vudo_base/entry_body.hpp"
#include "vudo_base/logger_export.hpp"
#include "vudo_base/plugin_entry_points.hpp"
#include "vudo_shared_memory/trait_debug_info.hpp"

using frame_reader::CrateError;
using frame_reader::CrateResult;
using frame_reader::FrameReaderReaderMutexManager;
using frame_reader::FrameSetter;
using frame_reader::ProtoReaderNecessaryInfo;
using frame_reader::VideoDataMeta;
using vudo_base::block_on_task;
using vudo_base::EntryBody;

VUDO_EXPORT_PRINT_LOG_WITH_LEVEL_STRING(plugin_g_frame_reader_30_0_print_log_with_level_string)
VUDO_EXPORT_PRINT_LOG_LIMITED_WITH_CLOSURE(
    plugin_g_frame_reader_31_0_print_limited_log_error_with_closure)

namespace {

std::string info_text(const ProtoReaderNecessaryInfo& info) {
    return vudo_shared_memory::TraitDebugInfo::debug(info).debug_text(true);
}

// The out-parameters of a frame read.
struct FrameOut {
    std::uint64_t* width;
    std::uint64_t* height;
    std::uint64_t* size;
    std::uint64_t* rotation;
    bool* is_rgba;

    CrateResult<void> present(frame_reader::FrameSetterFunction setter) const {
        if (!width || !height || !size || !rotation || !is_rgba)
            return std::unexpected(VIZ_ERR("frame out-parameter is null"));
        if (!setter) return std::unexpected(VIZ_ERR("frame setter is null"));
        return {};
    }

    void write(const VideoDataMeta& meta) const {
        *width = meta.m_width;
        *height = meta.m_height;
        *size = vudo_shared_memory::video_frame_u8_count(meta);
        *rotation = meta.m_rotation;
        *is_rgba = meta.m_is_rgba != 0;
    }
};

// A frame read: the out-parameters and the setter checked, the read run, the frame's facts
// written; `fail` answers each failure.
template <class Fail, class Read>
std::int32_t read_frame(const FrameOut& out, frame_reader::FrameSetterFunction setter, Fail&& fail,
                        Read&& read) {
    if (auto present = out.present(setter); !present) return fail(present.error());
    auto meta = read();
    if (!meta) return fail(meta.error());
    out.write(*meta);
    return 0;
}

vizuzaror_base::Task<CrateResult<std::uint64_t>> alloc_body(ProtoReaderNecessaryInfo info) {
    const auto cell = FrameReaderReaderMutexManager::once_cell_arc_default_self_sync();
    auto manager = co_await cell->m_manager.write();
    auto address = co_await manager->alloc_reader_address(std::move(info));
    co_return address;
}

vizuzaror_base::Task<CrateResult<std::string>> drop_body(std::uint64_t address) {
    const auto cell = FrameReaderReaderMutexManager::once_cell_arc_default_self_sync();
    auto manager = co_await cell->m_manager.write();
    auto removed = co_await manager->drop_reader(address);
    co_return removed;
}

vizuzaror_base::Task<CrateResult<VideoDataMeta>> cached_body(std::uint64_t address,
                                                             FrameSetter setter,
                                                             std::string position) {
    const auto cell = FrameReaderReaderMutexManager::once_cell_arc_default_self_sync();
    auto manager = co_await cell->m_manager.write();
    auto meta = co_await manager->read_data_from_cache(address, setter, std::move(position));
    co_return meta;
}

vizuzaror_base::Task<CrateResult<VideoDataMeta>> direct_body(std::uint64_t address,
                                                             FrameSetter setter,
                                                             std::string position) {
    const auto cell = FrameReaderReaderMutexManager::once_cell_arc_default_self_sync();
    auto manager = co_await cell->m_manager.read();
    auto meta = co_await manager->read_data_from_address(address, setter, std::move(position));
    co_return meta;
}

vizuzaror_base::Task<CrateResult<void>> list_body() {
    const auto cell = FrameReaderReaderMutexManager::once_cell_arc_default_self_sync();
    auto manager = co_await cell->m_manager.read();
    auto listed = co_await manager->log_all_readers();
    co_return listed;
}

}  // namespace

FRAME_READER_EXPORT std::int32_t
plugin_g_frame_reader_40_00_alloc_or_get_frame_reader_with_proto_info(const std::uint8_t* text,
                                                                      std::size_t length,
                                                                      std::uint64_t* out_address) {
    constexpr EntryBody entry(
        "plugin_g_frame_reader_40_00 alloc_or_get_frame_reader_with_proto_info error: ");
    return entry.guarded([&] {
        if (!out_address) return entry.failed_null("reader address out-parameter");
        auto utf8 = vizuzaror_base::PointerStr::str_from_buffer_ptr(text, length);
        if (!utf8) return entry.failed(utf8.error());
        std::string upper(*utf8);
        std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) {
            return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        });
        auto info =
            vizuzaror_base::proto_from_compress_url_safe_string<ProtoReaderNecessaryInfo>(upper);
        if (!info) return entry.failed(info.error());
        const std::string debug = info_text(*info);
        VIZ_LOG_INFO("alloc_or_get_frame_reader_with_proto_info string start: {}, debug info: {}",
                     upper, debug);
        auto address = block_on_task(alloc_body(*std::move(info)));
        if (!address) return entry.failed(address.error());
        VIZ_LOG_INFO(
            "alloc_or_get_frame_reader_with_proto_info string finished: {}, debug info: {}, "
            "reader ticket: 0x{:X}, {}, alloc success",
            upper, debug, *address, *address);
        *out_address = *address;
        return 0;
    });
}

FRAME_READER_EXPORT std::int32_t plugin_g_frame_reader_40_01_drop_frame_reader_with_address(
    std::uint64_t address) {
    constexpr EntryBody entry("plugin_g_frame_reader_40_01 drop_frame_reader_with_address error: ");
    return entry.guarded([&] {
        auto removed = block_on_task(drop_body(address));
        if (!removed)
            return entry.failed(removed.error(), fmt::format(", ticket: 0x{:X}", address));
        VIZ_LOG_INFO("drop_frame_reader_with_address ticket success: 0x{:X}, ident: {}", address,
                     *removed);
        return 0;
    });
}

FRAME_READER_EXPORT std::int32_t plugin_g_frame_reader_40_02_read_data_from_cached_address(
    std::uint64_t address, std::uint64_t* out_width, std::uint64_t* out_height,
    std::uint64_t* out_size, std::uint64_t* out_rotation, bool* out_is_rgba, void* ctx,
    frame_reader::FrameSetterFunction setter) {
    constexpr EntryBody entry("plugin_g_frame_reader_40_02_read_data_from_cached_address error: ");
    return entry.guarded([&] {
        return read_frame(
            FrameOut{out_width, out_height, out_size, out_rotation, out_is_rgba}, setter,
            [&](const CrateError& error) { return entry.failed(error); },
            [&] {
                return block_on_task(cached_body(address, FrameSetter{ctx, setter}, VIZ_POS()));
            });
    });
}

FRAME_READER_EXPORT std::int32_t plugin_g_frame_reader_40_03_read_data_from_address(
    std::uint64_t address, std::uint64_t* out_width, std::uint64_t* out_height,
    std::uint64_t* out_size, std::uint64_t* out_rotation, bool* out_is_rgba, void* ctx,
    frame_reader::FrameSetterFunction setter) {
    constexpr EntryBody entry("plugin_g_frame_reader_40_03 read_data_copied_with_object error: ");
    return entry.guarded([&] {
        // Called on every interval tick: a reader that keeps failing must not flood the log.
        return read_frame(
            FrameOut{out_width, out_height, out_size, out_rotation, out_is_rgba}, setter,
            [&](const CrateError& error) { return entry.failed_limited(error, -2); },
            [&] {
                return block_on_task(direct_body(address, FrameSetter{ctx, setter}, VIZ_POS()));
            });
    });
}

FRAME_READER_EXPORT std::int32_t plugin_g_frame_reader_40_04_rand_data_from_cached_address(
    std::uint64_t size, std::uint64_t* out_width, std::uint64_t* out_height,
    std::uint64_t* out_size, std::uint64_t* out_rotation, bool* out_is_rgba, void* ctx,
    frame_reader::FrameSetterFunction setter) {
    constexpr EntryBody entry("plugin_g_frame_reader_40_04_rand_data_from_cached_address error: ");
    return entry.guarded([&] {
        auto present =
            FrameOut{out_width, out_height, out_size, out_rotation, out_is_rgba}.present(setter);
        if (!present) return entry.failed(present.error());
        std::size_t width = *out_width, height = *out_height;
        const std::int32_t called = plugin_r_command_hub_11_1_generate_random_image_buffer(
            size, size, &width, &height, size, ctx, setter);
        *out_width = width;
        *out_height = height;
        // The hub writes width and height; the product is taken in checked arithmetic.
        std::uint64_t bytes = 0;
        if (__builtin_mul_overflow(std::uint64_t{width}, std::uint64_t{height}, &bytes) ||
            __builtin_mul_overflow(bytes, std::uint64_t{4}, &bytes))
            bytes = ~std::uint64_t{0};
        *out_size = bytes;
        *out_rotation = 0;
        *out_is_rgba = true;
        return called;
    });
}

FRAME_READER_EXPORT std::int32_t plugin_g_frame_reader_41_00_print_address_with_integer(
    std::uint64_t value, std::uint64_t* out_value) {
    VIZ_LOG_INFO("pointer address in ffi: 0x{:X}", value);
    if (!out_value)
        return EntryBody("plugin_g_frame_reader_41_00 error: ").failed_null("out-parameter");
    *out_value = value;
    VIZ_LOG_INFO("out pointer set in ffi: 0x{:X}", *out_value);
    return 0;
}

FRAME_READER_EXPORT std::int32_t plugin_g_frame_reader_42_00_test_log_all_readers() {
    constexpr EntryBody entry("plugin_g_frame_reader_42_00_test_log_all_readers error: ");
    return entry.guarded([&] {
        auto listed = block_on_task(list_body());
        return listed ? 0 : entry.failed(listed.error());
    });
}
