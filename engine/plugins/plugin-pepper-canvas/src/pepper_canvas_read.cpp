#include "pepper_canvas/pepper_canvas_read.hpp"

#include "vizuzaror_base/errors/option_result.hpp"
#include "vudo_shared_memory/frame_u8_count.hpp"

// The reader's spelling in the missing-reader error.
template <>
struct vizuzaror_base::TypeNameOf<
    vizuzaror_base::AsyncRwLock<vudo_shared_memory::VideoIdentMemoryChannelRenderView>> {
    static std::string full_name() {
        return "tokio::sync::rwlock::RwLock<crate_vudo_component_shared_memory::common::"
               "video_ident_memory_render_view::VideoIdentMemoryChannelRenderView>";
    }
};

namespace pepper_canvas {

namespace {

using vudo_shared_memory::VideoFrameView;

// The copy routine on one frame in its marked slot. The routine reads width x height x 4 bytes,
// so a frame whose description gives other bytes per pixel, or more bytes than the slot lends,
// never reaches it.
CrateResult<void> copy_frame(void* ctx, PepperReadDataClosure closure,
                             const VideoFrameView& frame) {
    const std::uint64_t width = frame.m_meta.m_width;
    const std::uint64_t height = frame.m_meta.m_height;
    if (auto bytes = vudo_shared_memory::rgba_frame_u8_count(
            width, height, frame.m_meta.m_pixel_u8_count, frame.m_data.size());
        !bytes)
        return std::unexpected(std::move(bytes).error());
    const std::int32_t result = closure(ctx, frame.m_data.data(), width, height,
                                        frame.m_meta.m_rotation, frame.m_meta.m_is_rgba != 0);
    if (result != 0) return std::unexpected(VIZ_ERR("read error: " + std::to_string(result)));
    return {};
}

}  // namespace

vizuzaror_base::Task<CrateResult<void>> memory_channel_reader_read_data(
    void* ctx, PepperReadDataClosure closure) {
    const auto manager = PepperReaderInfoManager::once_cell_arc_default_self_sync();
    ReaderView stored = manager->reader();
    auto channel = vizuzaror_base::value_unwrap_position(
        stored ? std::optional<ReaderView>(std::move(stored)) : std::nullopt);
    if (!channel) co_return std::unexpected(std::move(channel).error());
    std::shared_ptr<const vudo_shared_memory::VideoSharedDataReader> reader;
    vudo_shared_memory::ProtoSharedMemoryIdent ident;
    {
        // The lock covers the reader refresh only; the copy runs without it.
        auto view = co_await (*channel)->write();
        auto current = view->read_video_data_via_reader();
        if (!current) co_return std::unexpected(std::move(current).error());
        reader = *std::move(current);
        ident = view->reader_info().memory_video_ident;
    }
    const auto samples = manager->frame_sample_manager();
    auto copied = reader->generic_read_data(
        [&](const VideoFrameView& frame) { return copy_frame(ctx, closure, frame); });
    if (!copied) co_return std::unexpected(std::move(copied).error().str_back(VIZ_POS()));
    auto sampled = co_await samples->entry_frame_element(std::move(ident));
    if (!sampled) co_return std::unexpected(std::move(sampled).error());
    co_return CrateResult<void>();
}

}  // namespace pepper_canvas
