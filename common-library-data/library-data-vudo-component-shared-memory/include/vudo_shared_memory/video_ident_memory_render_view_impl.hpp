#pragma once
// The members of the render view for any layout. Included only by the translation units that
// instantiate a layout: this library's for the current one.

#include "vizuzaror_base/logging/log_macros.hpp"
#include "vudo_shared_memory/memory_link_name.hpp"
#include "vudo_shared_memory/quantization_shared_data_impl.hpp"
#include "vudo_shared_memory/video_ident_memory_render_view.hpp"

namespace vudo_shared_memory {

namespace render_view_detail {

// A side-channel descriptor from another process: a link path of this system's form and the
// mapping size of a side channel of `slot_size` slots.
inline CrateResult<void> check_side_channel(const SharedMemoryNecessaryInfo& shared,
                                            std::uint64_t slot_size, std::string_view which) {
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

}  // namespace render_view_detail

template <class Layout>
BasicVideoIdentMemoryChannelRenderView<Layout>::BasicVideoIdentMemoryChannelRenderView(
    ReaderInfo info, BasicQuantizationSharedRenderReadingWriter<Layout> to_engine,
    BasicQuantizationSharedRenderWritingReader<Layout> from_engine, SharedMemoryClock clock)
    : m_info(std::move(info)),
      m_to_engine(std::move(to_engine)),
      m_from_engine(std::move(from_engine)),
      m_clock(clock) {}

template <class Layout>
CrateResult<BasicVideoIdentMemoryChannelRenderView<Layout>>
BasicVideoIdentMemoryChannelRenderView<Layout>::create_from_reader_info(const ReaderInfo& info,
                                                                        SharedMemoryClock clock) {
    using render_view_detail::check_side_channel;
    auto channel = Layout::ChannelInfo::from_channel_info(Layout::channel_bytes(info));
    if (!channel) return std::unexpected(std::move(channel).error());
    if (auto checked =
            check_side_channel(channel->q_render_writer_or_live_reader.m_shared_necessary_info,
                               Layout::kReportSlotSize, "q_render_writer_or_live_reader");
        !checked)
        return std::unexpected(std::move(checked).error());
    if (auto checked =
            check_side_channel(channel->q_render_reader_or_live_writer.m_shared_necessary_info,
                               Layout::kAnnouncementSlotSize, "q_render_reader_or_live_writer");
        !checked)
        return std::unexpected(std::move(checked).error());

    auto to_engine =
        BasicQuantizationSharedRenderReadingWriter<Layout>::create_render_writer_to_vidoz_necessary(
            channel->q_render_writer_or_live_reader, clock);
    if (!to_engine) return std::unexpected(std::move(to_engine).error());
    auto from_engine = BasicQuantizationSharedRenderWritingReader<
        Layout>::create_render_reader_from_vidoz_necessary(channel->q_render_reader_or_live_writer,
                                                           clock);
    if (!from_engine) return std::unexpected(std::move(from_engine).error());
    BasicVideoIdentMemoryChannelRenderView view(info, *std::move(to_engine),
                                                *std::move(from_engine), clock);
    VIZ_LOG_INFO("VideoIdentMemoryChannelRenderView create: {}", view.debug_message());
    return view;
}

template <class Layout>
BasicVideoIdentMemoryChannelRenderView<Layout>::~BasicVideoIdentMemoryChannelRenderView() {
    if (!m_to_engine.inner().memory_map_data().holds()) return;
    VIZ_LOG_INFO("VideoIdentMemoryChannelRenderView drop: {}", debug_message());
}

template <class Layout>
std::string BasicVideoIdentMemoryChannelRenderView<Layout>::debug_message() const {
    return "ProtoReaderNecessaryInfo: " + Layout::reader_info_debug(m_info) +
           "\nQuantizationSharedRenderReadingWriter: " +
           m_to_engine.necessary_info().debug_text(true) +
           "\nQuantizationSharedRenderWritingReader: " +
           m_from_engine.necessary_info().debug_text(true);
}

template <class Layout>
CrateResult<std::shared_ptr<const typename BasicVideoIdentMemoryChannelRenderView<Layout>::Reader>>
BasicVideoIdentMemoryChannelRenderView<Layout>::read_video_data_via_reader() {
    auto announced = m_from_engine.read_vidoz_writer_video_necessary_info();
    if (!announced) return std::unexpected(std::move(announced).error());
    std::shared_ptr<const Reader> current = std::move(m_reader);
    if (current) {
        const VideoMemoryNecessaryInfo& held = current->necessary_info();
        const bool keep = Layout::kFollowsEveryAnnouncement
                              ? announced->m_shared_memory_info.m_mapping_link_name ==
                                    held.m_shared_memory_info.m_mapping_link_name
                              : announced->each_size() <= held.each_size();
        if (keep) {
            m_reader = current;
            return current;
        }
    }
    current.reset();
    auto reader =
        Reader::create_reader(cleared_video_info(*announced), Layout::ident_of(m_info), m_clock);
    if (!reader) return std::unexpected(std::move(reader).error());
    if (auto reported = m_to_engine.write_render_reader_video_necessary_info_with_time(
            reader->necessary_info());
        !reported)
        return std::unexpected(std::move(reported).error());
    m_reader = std::make_shared<const Reader>(*std::move(reader));
    return m_reader;
}

}  // namespace vudo_shared_memory
