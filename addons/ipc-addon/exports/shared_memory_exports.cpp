// The shared-memory exports 60 to 75_1: a reader of a channel's newest frame lent to a callback,
// and the writer manager that creates channels, writes frames and answers PNG snapshots.
#include <set>
#include <string>

#include "export_guard.hpp"
#include "ipc_addon/application/vidoz_input_parameter.hpp"
#include "ipc_addon/handles/addon_handles.hpp"
#include "ipc_addon/ipc_addon_exports.h"
#include "ipc_addon/messages/proto_struct_from_slice.hpp"
#include "ipc_addon/shared_memory/limited_error_log.hpp"
#include "ipc_addon/shared_memory/png_snapshot.hpp"
#include "ipc_addon/shared_memory/shared_memory_handles.hpp"
#include "ipc_addon/shared_memory/shared_memory_settings.hpp"
#include "vizuzaror_base/texts/message_text.hpp"
#include "vizuzaror_base/texts/pointer_str.hpp"
#include "vudo_base/entry_body.hpp"
#include "vudo_shared_memory/frame_u8_count.hpp"

namespace {

using ipc_addon::ImagePngBufferArrayWithIdent;
using ipc_addon::ImagePngBufferWithIdentElement;
using ipc_addon::IpcSharedMemoryIdent;
using ipc_addon::RenderReaderHandle;
using ipc_addon::RenderReaderNecessaryInfo;
using ipc_addon::SharedMemoryAllocResult;
using ipc_addon::VideoDataMeta;
using ipc_addon::VideoFrameView;
using ipc_addon::VideoIdentMemoryManagerVidozView;
using ipc_addon::WriterManagerHandle;
using vizuzaror_base::CrateResult;
using vizuzaror_base::Task;
using Readers = ipc_addon::AddonHandles<RenderReaderHandle>;
using WriterManagers = ipc_addon::AddonHandles<WriterManagerHandle>;
using ManagerRef = std::shared_ptr<const VideoIdentMemoryManagerVidozView>;

std::int32_t logged_failure(const vizuzaror_base::CrateError& error) {
    VIZ_LOG_ERROR("{}", error.detailed());
    return -1;
}

CrateResult<ManagerRef> writer_manager_of(void* handle) {
    auto manager = WriterManagers::look_up_ref(handle);
    if (!manager) return std::unexpected(std::move(manager).error());
    return manager->get().m_manager;
}

// The identifier's bytes, decoded (length 0: the identifier with no member).
CrateResult<IpcSharedMemoryIdent> ident_of(const std::uint8_t* bytes, std::uint64_t length) {
    return ipc_addon::proto_struct_from_slice_ptr<IpcSharedMemoryIdent>(bytes, length);
}

std::int32_t reply_with(const std::vector<std::uint8_t>& bytes, void* context,
                        ipc_addon_proto_set_closure callback) {
    if (callback == nullptr) return logged_failure(VIZ_ERR("reply callback is null"));
    return callback(context, bytes.data(), bytes.size());
}

CrateResult<void*> alloc_reader(const std::uint8_t* text, std::uint64_t length) {
    if (text == nullptr && length != 0)
        return std::unexpected(VIZ_ERR("null byte pointer with length " + std::to_string(length)));
    auto hex = vizuzaror_base::PointerStr::str_from_buffer_ptr(text, length);
    if (!hex) return std::unexpected(std::move(hex).error());
    auto info =
        vizuzaror_base::proto_from_compress_url_safe_string<RenderReaderNecessaryInfo>(*hex);
    if (!info) return std::unexpected(std::move(info).error());
    auto view = ipc_addon::from_reader_creator_key(*info);
    if (!view) return std::unexpected(std::move(view).error());
    return Readers::issue(RenderReaderHandle{
        std::make_shared<vizuzaror_base::AsyncRwLock<ipc_addon::VideoIdentMemoryChannelRenderView>>(
            *std::move(view))});
}

Task<CrateResult<void>> read_into_callback(RenderReaderHandle handle, void* context,
                                           ipc_addon_frame_closure callback) {
    auto view = co_await handle.m_view->write();
    auto reader = view->read_video_data_via_reader();
    if (!reader) co_return std::unexpected(std::move(reader).error());
    co_return (*reader)->generic_read_data(
        "UnitResult", [&](const VideoFrameView& frame) -> CrateResult<void> {
            // The callback reads width x height x 4 bytes: a description that gives another
            // count per pixel, or more than the slot lends, never reaches it.
            if (auto bytes = vudo_shared_memory::rgba_frame_u8_count(
                    frame.m_meta.width, frame.m_meta.height, frame.m_meta.pixel_u8_count,
                    frame.m_data.size());
                !bytes)
                return std::unexpected(std::move(bytes).error());
            const std::int32_t result = callback(context, frame.m_data.data(), frame.m_meta.width,
                                                 frame.m_meta.height, frame.m_meta.rotation);
            if (result != 0)
                return std::unexpected(VIZ_ERR("read error: " + std::to_string(result)));
            return {};
        });
}

std::int32_t read_data(void* handle, void* context, ipc_addon_frame_closure callback) {
    auto reader = Readers::look_up_ref(handle);
    if (!reader) return logged_failure(reader.error());
    if (callback == nullptr) return logged_failure(VIZ_ERR("frame callback is null"));
    auto read = vudo_base::block_on_task(read_into_callback(reader->get(), context, callback));
    if (read) return 0;
    if (auto logged = ipc_addon::log_error_limited(read.error().detailed()); !logged)
        return logged_failure(logged.error());
    return -2;
}

Task<CrateResult<SharedMemoryAllocResult>> insert_channel(ManagerRef manager,
                                                          IpcSharedMemoryIdent ident) {
    if (!ipc_addon::once_cell_vidoz_input_parameter_default().using_shared_memory.value_or(false)) {
        SharedMemoryAllocResult refused;
        refused.reader_alloc_result = ipc_addon::alloc_result::reader_alloc_result::ErrorMessage{
            "using_shared_memory is false"};
        co_return refused;
    }
    co_return co_await manager->alloc_memory_writer_with_ident(std::move(ident));
}

std::int32_t insert(void* handle, const std::uint8_t* bytes, std::uint64_t length, void* context,
                    ipc_addon_proto_set_closure callback) {
    auto manager = writer_manager_of(handle);
    if (!manager) return logged_failure(manager.error());
    auto ident = ident_of(bytes, length);
    if (!ident) return logged_failure(ident.error());
    auto answer = vudo_base::block_on_task(insert_channel(*manager, *ident));
    if (!answer) return logged_failure(answer.error());
    VIZ_LOG_INFO("vidoz_export_71_memory_writer_manager_insert: {}, ReaderAllocResult",
                 ident->debug_render(true));
    return reply_with(answer->encode_to_vec(), context, callback);
}

std::int32_t remove(void* handle, const std::uint8_t* bytes, std::uint64_t length) {
    auto manager = writer_manager_of(handle);
    if (!manager) return logged_failure(manager.error());
    auto ident = ident_of(bytes, length);
    if (!ident) return logged_failure(ident.error());
    auto removed = vudo_base::block_on_task(
        [](ManagerRef owner, IpcSharedMemoryIdent key) -> Task<CrateResult<void>> {
            co_await owner->remove_memory_writer_with_ident(std::move(key));
            co_return CrateResult<void>{};
        }(*manager, *ident));
    return removed ? 0 : logged_failure(removed.error());
}

std::int32_t write_data(void* handle, const std::uint8_t* bytes, std::uint64_t length,
                        const std::uint8_t* pixels, const VideoDataMeta& meta) {
    auto manager = writer_manager_of(handle);
    if (!manager) return logged_failure(manager.error());
    auto ident = ident_of(bytes, length);
    if (!ident) return logged_failure(ident.error());
    VIZ_LOG_TRACE("{}", meta.debug_text(true));
    const auto frame_bytes = meta.checked_u8_count();
    const std::uint64_t limit =
        ipc_addon::ContextSharedFrameMaxBytes::once_cell_element_arc_default()->m_value;
    if (!frame_bytes || *frame_bytes > limit)
        return logged_failure(VIZ_ERR("frame size error: " + meta.debug_text(false) +
                                      ", most bytes: " + std::to_string(limit)));
    if (pixels == nullptr && *frame_bytes != 0)
        return logged_failure(
            VIZ_ERR("null pixel pointer with " + std::to_string(*frame_bytes) + " bytes"));
    auto written = vudo_base::block_on_task(
        (*manager)->write_memory_video_data_with_proto_ident(*ident, pixels, meta));
    VIZ_LOG_TRACE("write_memory_video_data_with_proto_ident finished: {}",
                  written ? std::string("Ok(())") : written.error().detailed());
    return written ? 0 : logged_failure(written.error());
}

std::int32_t read_one(void* handle, const std::uint8_t* bytes, std::uint64_t length, void* context,
                      ipc_addon_proto_set_closure callback, bool is_rgba) {
    auto manager = writer_manager_of(handle);
    if (!manager) return logged_failure(manager.error());
    auto ident = ident_of(bytes, length);
    if (!ident) return logged_failure(ident.error());
    auto element = vudo_base::block_on_task(
        [](ManagerRef owner, IpcSharedMemoryIdent key,
           bool rgba) -> Task<CrateResult<ImagePngBufferWithIdentElement>> {
            co_return co_await ipc_addon::generate_png_response_element_with_ident(
                std::move(owner), std::move(key), rgba);
        }(*manager, *ident, is_rgba));
    if (!element) return logged_failure(element.error());
    return reply_with(element->encode_to_vec(), context, callback);
}

std::int32_t read_all(void* handle, void* context, ipc_addon_proto_set_closure callback,
                      bool is_rgba) {
    auto manager = writer_manager_of(handle);
    if (!manager) return logged_failure(manager.error());
    auto all = vudo_base::block_on_task(
        [](ManagerRef owner, bool rgba) -> Task<CrateResult<ImagePngBufferArrayWithIdent>> {
            ImagePngBufferArrayWithIdent array;
            for (auto& ident : co_await owner->proto_ident_set())
                array.image_png_vec_result.push_back(
                    co_await ipc_addon::generate_png_response_element_with_ident(
                        owner, std::move(ident), rgba));
            co_return array;
        }(*manager, is_rgba));
    if (!all) return logged_failure(all.error());
    return reply_with(all->encode_to_vec(), context, callback);
}

}  // namespace

IPC_ADDON_EXPORT void* shared_memory_export_60_alloc_memory_channel_reader(
    const uint8_t* i_reader_info, uint64_t i_reader_info_size) {
    return ipc_addon::guarded<void*>(
        "shared_memory_export_60_alloc_memory_channel_reader", nullptr, [&]() -> void* {
            auto handle = alloc_reader(i_reader_info, i_reader_info_size);
            if (handle) return *handle;
            VIZ_LOG_ERROR("vidoz_export_55_shared_memory_alloc_reader error: {}",
                          handle.error().detailed());
            return nullptr;
        });
}

IPC_ADDON_EXPORT int32_t shared_memory_export_61_memory_channel_reader_read_data(
    void* i_reader, void* i_context, ipc_addon_frame_closure i_frame_closure) {
    return ipc_addon::guarded<int32_t>(
        "shared_memory_export_61_memory_channel_reader_read_data", -1,
        [&] { return read_data(i_reader, i_context, i_frame_closure); });
}

IPC_ADDON_EXPORT void* shared_memory_export_70_alloc_memory_writer_manager(void) {
    return ipc_addon::guarded<void*>(
        "shared_memory_export_70_alloc_memory_writer_manager", nullptr, [] {
            return WriterManagers::issue(
                WriterManagerHandle{std::make_shared<const VideoIdentMemoryManagerVidozView>()});
        });
}

IPC_ADDON_EXPORT int32_t shared_memory_export_71_memory_writer_manager_insert(
    void* i_manager, const uint8_t* i_ident, uint64_t i_ident_size, void* i_context,
    ipc_addon_proto_set_closure i_reply_closure) {
    return ipc_addon::guarded<int32_t>(
        "shared_memory_export_71_memory_writer_manager_insert", -1,
        [&] { return insert(i_manager, i_ident, i_ident_size, i_context, i_reply_closure); });
}

IPC_ADDON_EXPORT int32_t shared_memory_export_73_memory_writer_manager_remove(
    void* i_manager, const uint8_t* i_ident, uint64_t i_ident_size) {
    return ipc_addon::guarded<int32_t>("shared_memory_export_73_memory_writer_manager_remove", -1,
                                       [&] { return remove(i_manager, i_ident, i_ident_size); });
}

IPC_ADDON_EXPORT int32_t shared_memory_export_74_memory_writer_manager_write_data(
    void* i_manager, const uint8_t* i_ident, uint64_t i_ident_size, const uint8_t* i_pixels,
    uint32_t i_width, uint32_t i_height, uint32_t i_pixel_u8_count, uint32_t i_rotation) {
    return ipc_addon::guarded<int32_t>(
        "shared_memory_export_74_memory_writer_manager_write_data", -1, [&] {
            return write_data(i_manager, i_ident, i_ident_size, i_pixels,
                              VideoDataMeta{i_width, i_height, i_pixel_u8_count, i_rotation});
        });
}

IPC_ADDON_EXPORT int32_t shared_memory_export_75_0_memory_writer_manager_read_data(
    void* i_manager, const uint8_t* i_ident, uint64_t i_ident_size, void* i_context,
    ipc_addon_proto_set_closure i_reply_closure, bool i_is_rgba) {
    return ipc_addon::guarded<int32_t>("shared_memory_export_75_0_memory_writer_manager_read_data",
                                       -1, [&] {
                                           return read_one(i_manager, i_ident, i_ident_size,
                                                           i_context, i_reply_closure, i_is_rgba);
                                       });
}

IPC_ADDON_EXPORT int32_t shared_memory_export_75_1_memory_writer_manager_read_all_data(
    void* i_manager, void* i_context, ipc_addon_proto_set_closure i_reply_closure, bool i_is_rgba) {
    return ipc_addon::guarded<int32_t>(
        "shared_memory_export_75_1_memory_writer_manager_read_all_data", -1,
        [&] { return read_all(i_manager, i_context, i_reply_closure, i_is_rgba); });
}
