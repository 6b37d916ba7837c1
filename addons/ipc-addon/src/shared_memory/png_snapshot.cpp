#include "ipc_addon/shared_memory/png_snapshot.hpp"

#include "vudo_image_buffer/buffered_image.hpp"
#include "vudo_shared_memory/frame_u8_count.hpp"

namespace ipc_addon {

namespace {

using vudo_image_buffer::BufferedImage;

vizuzaror_base::Task<CrateResult<std::vector<std::uint8_t>>> snapshot_png(
    std::shared_ptr<const VideoIdentMemoryManagerVidozView> manager, IpcSharedMemoryIdent ident,
    bool is_rgba) {
    auto handle = co_await manager->channel_of(std::move(ident));
    if (!handle) co_return std::unexpected(std::move(handle).error());
    CrateResult<BufferedImage> image = std::unexpected(VIZ_ERR("no frame"));
    {
        auto channel = co_await (*handle)->read();
        auto reader = channel->newest_writer_reader();
        if (!reader) co_return std::unexpected(std::move(reader).error());
        image = reader->generic_read_data(
            "VideoDataWithMeta",
            [is_rgba](const VideoFrameView& frame) -> CrateResult<BufferedImage> {
                if (auto bytes = vudo_shared_memory::rgba_frame_u8_count(
                        frame.m_meta.width, frame.m_meta.height, frame.m_meta.pixel_u8_count,
                        frame.m_data.size());
                    !bytes)
                    return std::unexpected(std::move(bytes).error());
                return is_rgba ? BufferedImage::from_rgba8_raw_buffer(
                                     frame.m_data, frame.m_meta.width, frame.m_meta.height)
                               : BufferedImage::from_bgra8_raw_buffer(
                                     frame.m_data, frame.m_meta.width, frame.m_meta.height);
            });
    }
    if (!image) co_return std::unexpected(std::move(image).error());
    co_return image->save_to_png_buffer();
}

}  // namespace

vizuzaror_base::Task<ImagePngBufferWithIdentElement> generate_png_response_element_with_ident(
    std::shared_ptr<const VideoIdentMemoryManagerVidozView> manager, IpcSharedMemoryIdent ident,
    bool is_rgba) {
    ImagePngBufferWithIdentElement element;
    element.current_shared_memory_ident = ident;
    auto png = co_await snapshot_png(std::move(manager), std::move(ident), is_rgba);
    if (png)
        element.image_png_response_either =
            png_either::image_png_response_either::ProtoImagePngBuffer{std::move(*png)};
    else
        element.image_png_response_either =
            png_either::image_png_response_either::ErrorMessage{png.error().detailed()};
    co_return element;
}

}  // namespace ipc_addon
