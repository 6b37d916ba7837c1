#include "ipc_addon/shared_memory/video_ident_memory_vidoz_view.hpp"

#include <algorithm>
#include <optional>

#include "ipc_addon/shared_memory/limited_error_log.hpp"
#include "vizuzaror_base/errors/option_result.hpp"
#include "vizuzaror_base/logging/log_macros.hpp"

namespace ipc_addon {

namespace {

using vudo_shared_memory::kStaleSeconds;

bool same_geometry(const VideoDataMeta& a, const VideoDataMeta& b) {
    return a.width == b.width && a.height == b.height && a.pixel_u8_count == b.pixel_u8_count;
}

}  // namespace

VideoIdentMemoryChannelVidozView::VideoIdentMemoryChannelVidozView(
    IpcSharedMemoryIdent ident,
    vudo_shared_memory::BasicQuantizationSharedEngineWritingWriter<EarlierChannelLayout> to_render,
    vudo_shared_memory::BasicQuantizationSharedEngineReadingReader<EarlierChannelLayout>
        from_render)
    : m_ident(std::move(ident)),
      m_to_render(std::move(to_render)),
      m_from_render(std::move(from_render)) {}

CrateResult<VideoIdentMemoryChannelVidozView>
VideoIdentMemoryChannelVidozView::create_from_proto_ident(IpcSharedMemoryIdent ident) {
    auto to_render = vudo_shared_memory::BasicQuantizationSharedEngineWritingWriter<
        EarlierChannelLayout>::create_vidoz_writer_to_render_necessary();
    if (!to_render) return std::unexpected(std::move(to_render).error());
    // A failure here drops the first side channel, which removes its new segment again.
    auto from_render = vudo_shared_memory::BasicQuantizationSharedEngineReadingReader<
        EarlierChannelLayout>::create_vidoz_reader_from_render_necessary();
    if (!from_render) return std::unexpected(std::move(from_render).error());
    return VideoIdentMemoryChannelVidozView(std::move(ident), *std::move(to_render),
                                            *std::move(from_render));
}

EarlierChannelInfo VideoIdentMemoryChannelVidozView::generate_channel_info() const {
    EarlierChannelInfo info;
    info.q_render_reader_or_live_writer =
        EarlierChannelLayout::cleared(m_to_render.necessary_info());
    info.q_render_writer_or_live_reader =
        EarlierChannelLayout::cleared(m_from_render.necessary_info());
    return info;
}

void VideoIdentMemoryChannelVidozView::remove_idle_writer_from_render_reader() {
    auto report = m_from_render.read_render_reader_video_necessary_info_with_time();
    if (!report) {
        auto logged = log_error_limited(
            "remove_idle_writer_from_render_reader error: " + report.error().detailed() + ", " +
            m_ident.debug_render(false));
        if (!logged) VIZ_LOG_ERROR("{}", logged.error().detailed());
        return;
    }
    for (auto& [number, entry] : m_writers)
        if (entry.m_writer.necessary_info().m_shared_memory_info.m_mapping_link_name ==
            report->m_info.m_shared_memory_info.m_mapping_link_name)
            entry.m_last_read_sec = std::max(entry.m_last_read_sec, report->m_unix_sec);
    if (m_writers.empty()) return;
    const std::uint64_t newest = m_writers.rbegin()->first;
    const std::int64_t now = m_from_render.inner().now();
    std::erase_if(m_writers, [&](const auto& entry) {
        return entry.first != newest && entry.second.m_last_read_sec + kStaleSeconds < now;
    });
}

CrateResult<void> VideoIdentMemoryChannelVidozView::write_memory_video_data_via_update(
    const std::uint8_t* pixels, const VideoDataMeta& meta) {
    remove_idle_writer_from_render_reader();
    if (m_writers.empty() || !same_geometry(m_writers.rbegin()->second.m_geometry, meta)) {
        VideoMemoryNecessaryInfo info = EarlierChannelLayout::video_info(meta);
        auto writer = VideoSharedDataWriter::create_writer(info, m_ident);
        if (!writer) return std::unexpected(std::move(writer).error());
        m_writers.emplace(m_next_number++,
                          VidozWriterEntry{meta, m_from_render.inner().now(), *std::move(writer)});
        m_newest_announced = false;
    }
    const VidozWriterEntry& newest = m_writers.rbegin()->second;
    if (auto written = newest.m_writer.write_memory_data(pixels, meta); !written) return written;
    if (m_newest_announced) return {};
    // A newest writer whose announcement failed is announced again with each frame.
    auto announced =
        m_to_render.write_vidoz_writer_video_necessary_info(newest.m_writer.necessary_info());
    if (announced) m_newest_announced = true;
    return announced;
}

CrateResult<VideoSharedDataReader> VideoIdentMemoryChannelVidozView::newest_writer_reader() const {
    if (m_writers.empty()) {
        auto empty = vizuzaror_base::value_unwrap_position(std::optional<std::uint64_t>());
        return std::unexpected(std::move(empty).error());
    }
    return VideoSharedDataReader::from_writer(m_writers.rbegin()->second.m_writer);
}

VideoIdentMemoryManagerVidozView::VideoIdentMemoryManagerVidozView()
    : m_table(std::make_shared<vizuzaror_base::AsyncRwLock<ChannelMap>>()) {}

vizuzaror_base::Task<CrateResult<SharedMemoryAllocResult>>
VideoIdentMemoryManagerVidozView::alloc_memory_writer_with_ident(IpcSharedMemoryIdent ident) const {
    auto key = VideoMemoryIdentKey::from_proto(ident);
    if (!key) co_return std::unexpected(std::move(key).error());
    auto table = co_await m_table->write();
    auto found = table->find(ident);
    const bool is_new = found == table->end();
    if (is_new) {
        auto channel = VideoIdentMemoryChannelVidozView::create_from_proto_ident(ident);
        if (!channel) co_return std::unexpected(std::move(channel).error());
        found =
            table
                ->emplace(
                    ident,
                    std::make_shared<vizuzaror_base::AsyncRwLock<VideoIdentMemoryChannelVidozView>>(
                        *std::move(channel)))
                .first;
    }
    const ChannelHandle handle = found->second;
    RenderReaderNecessaryInfo info;
    {
        auto channel = co_await handle->read();
        info = channel->generate_channel_info().to_reader_info(ident);
    }
    SharedMemoryAllocResult answer;
    if (is_new)
        answer.reader_alloc_result =
            alloc_result::reader_alloc_result::NewReaderNecessaryInfo{std::move(info)};
    else
        answer.reader_alloc_result =
            alloc_result::reader_alloc_result::AlreadyExist{std::move(info)};
    co_return answer;
}

vizuzaror_base::Task<void> VideoIdentMemoryManagerVidozView::remove_memory_writer_with_ident(
    IpcSharedMemoryIdent ident) const {
    ChannelHandle removed;
    {
        auto table = co_await m_table->write();
        const auto found = table->find(ident);
        if (found == table->end()) co_return;
        removed = std::move(found->second);
        table->erase(found);
    }
    // The channel goes here, outside the table's lock, unless a write or snapshot still holds it.
}

vizuzaror_base::Task<CrateResult<VideoIdentMemoryManagerVidozView::ChannelHandle>>
VideoIdentMemoryManagerVidozView::channel_of(IpcSharedMemoryIdent ident) const {
    auto table = co_await m_table->read();
    const auto found = table->find(ident);
    if (found == table->end())
        co_return std::unexpected(VIZ_ERR("proto ident empty: " + ident.debug_render(true)));
    co_return found->second;
}

vizuzaror_base::Task<CrateResult<void>>
VideoIdentMemoryManagerVidozView::write_memory_video_data_with_proto_ident(
    IpcSharedMemoryIdent ident, const std::uint8_t* pixels, VideoDataMeta meta) const {
    auto handle = co_await channel_of(std::move(ident));
    if (!handle) co_return std::unexpected(std::move(handle).error());
    auto channel = co_await (*handle)->write();
    co_return channel->write_memory_video_data_via_update(pixels, meta);
}

vizuzaror_base::Task<std::vector<IpcSharedMemoryIdent>>
VideoIdentMemoryManagerVidozView::proto_ident_set() const {
    std::vector<IpcSharedMemoryIdent> idents;
    auto table = co_await m_table->read();
    for (const auto& entry : *table) idents.push_back(entry.first);
    co_return idents;
}

}  // namespace ipc_addon
