#include "vudo_shared_memory/video_ident_memory_render_view.hpp"

#include <set>

#include "vizuzaror_base/logging/log_macros.hpp"
#include "vudo_shared_memory/memory_link_name.hpp"
#include "vudo_shared_memory/trait_debug_info.hpp"

namespace vudo_shared_memory {

namespace {

// A side-channel descriptor from another process: a link path of this system's form and the
// mapping size of a side channel of `slot_size` slots.
CrateResult<void> check_side_channel(const QuantizationMemoryNecessaryInfo& info,
                                     std::uint64_t slot_size, std::string_view which) {
    const SharedMemoryNecessaryInfo& shared = info.m_shared_necessary_info;
    auto path = shared.linking_file_path();
    if (!path)
        return std::unexpected(std::move(path).error().str_back(VIZ_POS_MSG(std::string(which))));
    const std::string name(path->begin(), path->end());
    if (!MemoryLinkName::process_of_link_name(name))
        return std::unexpected(
            VIZ_ERR(std::string(which) + " link name form error: " + shared.debug_text(false)));
    const std::uint64_t expected = kQuantizationSlotCount * slot_size + kHeaderAllowance;
    if (shared.m_mapping_size != expected)
        return std::unexpected(VIZ_ERR(
            std::string(which) + " mapping size error: " + std::to_string(shared.m_mapping_size) +
            ", expected " + std::to_string(expected)));
    return {};
}

}  // namespace

VideoIdentMemoryChannelRenderView::VideoIdentMemoryChannelRenderView(
    ProtoReaderNecessaryInfo info, QuantizationSharedRenderReadingWriter to_engine,
    QuantizationSharedRenderWritingReader from_engine, SharedMemoryClock clock)
    : m_info(std::move(info)),
      m_to_engine(std::move(to_engine)),
      m_from_engine(std::move(from_engine)),
      m_clock(clock) {}

CrateResult<VideoIdentMemoryChannelRenderView>
VideoIdentMemoryChannelRenderView::create_from_reader_info(const ProtoReaderNecessaryInfo& info,
                                                           SharedMemoryClock clock) {
    auto channel = VideoIdentChannelInfo::from_channel_info(info);
    if (!channel) return std::unexpected(std::move(channel).error());
    if (auto checked = check_side_channel(channel->q_render_writer_or_live_reader,
                                          sizeof(CurrentRenderReadingReaderInfoWithTime),
                                          "q_render_writer_or_live_reader");
        !checked)
        return std::unexpected(std::move(checked).error());
    if (auto checked =
            check_side_channel(channel->q_render_reader_or_live_writer,
                               sizeof(VideoMemoryNecessaryInfo), "q_render_reader_or_live_writer");
        !checked)
        return std::unexpected(std::move(checked).error());

    auto to_engine = QuantizationSharedRenderReadingWriter::create_render_writer_to_vidoz_necessary(
        channel->q_render_writer_or_live_reader, clock);
    if (!to_engine) return std::unexpected(std::move(to_engine).error());
    auto from_engine =
        QuantizationSharedRenderWritingReader::create_render_reader_from_vidoz_necessary(
            channel->q_render_reader_or_live_writer, clock);
    if (!from_engine) return std::unexpected(std::move(from_engine).error());
    VideoIdentMemoryChannelRenderView view(info, *std::move(to_engine), *std::move(from_engine),
                                           clock);
    VIZ_LOG_INFO("VideoIdentMemoryChannelRenderView create: {}", view.debug_message());
    return view;
}

VideoIdentMemoryChannelRenderView::~VideoIdentMemoryChannelRenderView() {
    if (!m_to_engine.inner().memory_map_data().holds()) return;
    VIZ_LOG_INFO("VideoIdentMemoryChannelRenderView drop: {}", debug_message());
}

std::string VideoIdentMemoryChannelRenderView::debug_message() const {
    return "ProtoReaderNecessaryInfo: " + TraitDebugInfo::debug(m_info).debug_text(true) +
           "\nQuantizationSharedRenderReadingWriter: " +
           m_to_engine.necessary_info().debug_text(true) +
           "\nQuantizationSharedRenderWritingReader: " +
           m_from_engine.necessary_info().debug_text(true);
}

CrateResult<std::shared_ptr<const VideoSharedDataReader>>
VideoIdentMemoryChannelRenderView::read_video_data_via_reader() {
    auto announced = m_from_engine.read_vidoz_writer_video_necessary_info();
    if (!announced) return std::unexpected(std::move(announced).error());
    std::shared_ptr<const VideoSharedDataReader> current = std::move(m_reader);
    if (current && announced->each_size() <= current->necessary_info().each_size()) {
        m_reader = current;
        return current;
    }
    current.reset();
    auto reader = VideoSharedDataReader::create_reader(cleared_video_info(*announced),
                                                       m_info.memory_video_ident, m_clock);
    if (!reader) return std::unexpected(std::move(reader).error());
    if (auto reported = m_to_engine.write_render_reader_video_necessary_info_with_time(
            reader->necessary_info());
        !reported)
        return std::unexpected(std::move(reported).error());
    m_reader = std::make_shared<const VideoSharedDataReader>(*std::move(reader));
    return m_reader;
}

CrateResult<VideoIdentMemoryManagerRenderView::ViewHandle>
VideoIdentMemoryManagerRenderView::alloc_or_get_memory_ident_reader(
    const ProtoReaderNecessaryInfo& info) {
    if (const auto found = m_views.find(info); found != m_views.end()) return found->second;
    auto view = VideoIdentMemoryChannelRenderView::create_from_reader_info(info, m_clock);
    if (!view) return std::unexpected(std::move(view).error());
    auto handle = std::make_shared<vizuzaror_base::AsyncRwLock<VideoIdentMemoryChannelRenderView>>(
        *std::move(view));
    m_views.emplace(info, handle);
    return handle;
}

std::vector<VideoIdentMemoryManagerRenderView::ViewHandle>
VideoIdentMemoryManagerRenderView::remove_memory_ident_reader(const ProtoSharedMemoryIdent& ident) {
    std::vector<ViewHandle> removed;
    for (auto entry = m_views.begin(); entry != m_views.end();) {
        if (entry->first.memory_video_ident == ident) {
            removed.push_back(std::move(entry->second));
            entry = m_views.erase(entry);
        } else {
            ++entry;
        }
    }
    return removed;
}

std::vector<VideoIdentMemoryManagerRenderView::ViewHandle>
VideoIdentMemoryManagerRenderView::value_reader_collection() const {
    std::vector<ViewHandle> handles;
    handles.reserve(m_views.size());
    for (const auto& entry : m_views) handles.push_back(entry.second);
    return handles;
}

}  // namespace vudo_shared_memory
