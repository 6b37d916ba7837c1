#include "vudo_shared_memory/video_ident_memory_engine_view.hpp"

#include <algorithm>
#include <optional>
#include <vector>

#include "vizuzaror_base/errors/option_result.hpp"
#include "vizuzaror_base/logging/log_macros.hpp"
#include "vizuzaror_base/values/debug_format.hpp"
#include "vudo_base/error_printer_limit.hpp"
#include "vudo_shared_memory/ident_key.hpp"

// The view's lock, as the empty-value error of a missing view names it.
template <>
struct vizuzaror_base::TypeNameOf<
    vizuzaror_base::AsyncRwLock<vudo_shared_memory::VideoIdentMemoryChannelEngineView>> {
    static std::string full_name() {
        return "async_lock::rwlock::RwLock<" +
               std::string(vudo_shared_memory::VideoIdentMemoryChannelEngineView::kFullTypeName) +
               ">";
    }
};

namespace vudo_shared_memory {

namespace {

using vizuzaror_base::StringError;

namespace alloc_ns = ::vudo_google_proto::business::shared_memory_proto::
    shared_memory_alloc_result::shared_memory_alloc_result::reader_alloc_either_data_result;

// The table's identifiers in identifier order.
std::string ident_list_text(const VideoIdentMemoryManagerEngineView::ViewMap& table) {
    std::vector<const ProtoSharedMemoryIdent*> idents;
    idents.reserve(table.size());
    for (const auto& entry : table) idents.push_back(&entry.second.m_ident);
    std::ranges::sort(idents, [](const auto* a, const auto* b) { return *a < *b; });
    vizuzaror_base::DebugList list(true);
    for (const auto* ident : idents) list.entry_raw(ident->debug_render(true));
    return list.finish();
}

}  // namespace

std::uint64_t video_slot_size_key(const VideoDataMeta& meta) {
    VideoMemoryNecessaryInfo info;
    info.m_extra = VideoMemoryNecessaryInfoExtra::from_frame_size_info(meta);
    return info.each_size();
}

VideoIdentMemoryChannelEngineView::VideoIdentMemoryChannelEngineView(
    ProtoSharedMemoryIdent ident, QuantizationSharedEngineWritingWriter to_render,
    QuantizationSharedEngineReadingReader from_render, SharedMemoryClock clock)
    : m_ident(std::move(ident)),
      m_to_render(std::move(to_render)),
      m_from_render(std::move(from_render)),
      m_clock(clock) {}

CrateResult<VideoIdentMemoryChannelEngineView>
VideoIdentMemoryChannelEngineView::create_from_proto_ident(ProtoSharedMemoryIdent ident,
                                                           SharedMemoryClock clock) {
    auto to_render =
        QuantizationSharedEngineWritingWriter::create_vidoz_writer_to_render_necessary(clock);
    if (!to_render) return std::unexpected(std::move(to_render).error());
    // A failure here drops the first side channel, which removes its new segment again.
    auto from_render =
        QuantizationSharedEngineReadingReader::create_vidoz_reader_from_render_necessary(clock);
    if (!from_render) return std::unexpected(std::move(from_render).error());
    VideoIdentMemoryChannelEngineView view(std::move(ident), *std::move(to_render),
                                           *std::move(from_render), clock);
    VIZ_LOG_INFO("VideoIdentMemoryChannelEngineView create: {}", view.debug_message());
    return view;
}

VideoIdentMemoryChannelEngineView::~VideoIdentMemoryChannelEngineView() {
    if (!m_to_render.inner().memory_map_data().holds()) return;
    VIZ_LOG_INFO("VideoIdentMemoryChannelEngineView drop: {}", debug_message());
}

VideoIdentChannelInfo VideoIdentMemoryChannelEngineView::generate_channel_info() const {
    return VideoIdentChannelInfo::from_q_necessary_info(m_to_render.necessary_info(),
                                                        m_from_render.necessary_info());
}

std::string VideoIdentMemoryChannelEngineView::debug_message() const {
    return "ProtoSharedMemoryIdent: " + m_ident.debug_render(true) +
           "\nQuantizationSharedEngineWritingWriter: " +
           m_to_render.necessary_info().debug_text(true) +
           "\nQuantizationSharedEngineReadingReader: " +
           m_from_render.necessary_info().debug_text(true);
}

CrateResult<void> VideoIdentMemoryChannelEngineView::remove_idle_writer_from_render_reader() {
    auto report = m_from_render.read_render_reader_video_necessary_info_with_time();
    if (!report) {
        const CrateError chain = std::move(report).error().push_back_err(
            StringError::str(VIZ_POS_MSG(m_ident.debug_render(true))));
        return vudo_base::ErrorPrinterLimit::log_error_limited(
            "remove_idle_writer_from_render_reader error: " + chain.detailed());
    }
    const std::uint64_t reported_key = report->m_info.each_size();
    if (const auto found = m_writers.find(reported_key); found != m_writers.end())
        found->second.m_last_read_sec = std::max(found->second.m_last_read_sec, report->m_unix_sec);
    const std::int64_t now = m_clock();
    std::erase_if(m_writers, [&](const auto& entry) {
        return entry.first < reported_key && entry.second.m_last_read_sec + kStaleSeconds < now;
    });
    return {};
}

CrateResult<void> VideoIdentMemoryChannelEngineView::announce_newest_writer() {
    auto announced = m_to_render.write_vidoz_writer_video_necessary_info(
        m_writers.rbegin()->second.m_writer.necessary_info());
    if (announced) m_newest_announced = true;
    return announced;
}

CrateResult<void> VideoIdentMemoryChannelEngineView::write_memory_video_data_via_update(
    const VideoDataMeta& meta, std::span<const std::uint8_t> bytes) {
    // The frame's size comes from its description; the buffer must hold all of it.
    const std::uint64_t length = video_frame_u8_count(meta);
    if (bytes.size() < length)
        return std::unexpected(VIZ_ERR("frame bytes size error: " + std::to_string(bytes.size()) +
                                       ", meta needs " + std::to_string(length)));
    if (auto pruned = remove_idle_writer_from_render_reader(); !pruned) return pruned;

    const std::uint64_t key = video_slot_size_key(meta);
    if (!m_writers.empty() && m_writers.rbegin()->first >= key) {
        auto written = m_writers.rbegin()->second.m_writer.write_memory_data(bytes.data(), meta);
        if (!written) return written;
        // A newest writer whose announcement failed is announced again with each frame.
        return m_newest_announced ? written : announce_newest_writer();
    }

    VideoMemoryNecessaryInfo info = VideoMemoryNecessaryInfo::from_video_info(meta);
    auto writer = VideoSharedDataWriter::create_writer(info, m_ident, m_clock);
    if (!writer) return std::unexpected(std::move(writer).error());
    // The key is read before the writer moves into its entry: the two arguments are evaluated in
    // no fixed order.
    const std::uint64_t slot = writer->necessary_info().each_size();
    const auto inserted =
        m_writers.insert_or_assign(slot, VideoWriterEntry{m_clock(), *std::move(writer)});
    m_newest_announced = false;
    if (auto written = inserted.first->second.m_writer.write_memory_data(bytes.data(), meta);
        !written)
        return written;
    return announce_newest_writer();
}

CrateResult<VideoDataWithMeta>
VideoIdentMemoryChannelEngineView::read_memory_video_data_last_with_meta() const {
    if (m_writers.empty()) {
        auto empty = vizuzaror_base::value_unwrap_position(std::optional<std::uint64_t>());
        return std::unexpected(
            CrateError::from_str(VIZ_POS()).push_back_err(std::move(empty).error()));
    }
    return VideoSharedDataReader::from_writer(m_writers.rbegin()->second.m_writer)
        .read_memory_video_data_with_meta();
}

VideoIdentMemoryManagerEngineView::VideoIdentMemoryManagerEngineView(SharedMemoryClock clock)
    : m_clock(clock), m_table(std::make_shared<vizuzaror_base::AsyncRwLock<ViewMap>>()) {}

vizuzaror_base::Task<CrateResult<ReaderAllocEitherDataResult>>
VideoIdentMemoryManagerEngineView::alloc_memory_writer_with_ident(
    ProtoSharedMemoryIdent ident) const {
    std::string key = ident_key(ident);
    auto table = co_await m_table->write();
    auto found = table->find(key);
    const bool is_new = found == table->end();
    if (is_new) {
        auto view = VideoIdentMemoryChannelEngineView::create_from_proto_ident(ident, m_clock);
        if (!view) co_return std::unexpected(std::move(view).error());
        found =
            table
                ->emplace(
                    std::move(key),
                    ViewEntry{ident,
                              std::make_shared<
                                  vizuzaror_base::AsyncRwLock<VideoIdentMemoryChannelEngineView>>(
                                  *std::move(view))})
                .first;
    }
    const ViewHandle handle = found->second.m_view;
    ProtoReaderNecessaryInfo info;
    {
        auto view = co_await handle->read();
        info = view->generate_channel_info().to_proto_render_reader_channel_info(ident);
    }
    if (is_new)
        co_return ReaderAllocEitherDataResult(alloc_ns::NewReaderNecessaryInfo{std::move(info)});
    co_return ReaderAllocEitherDataResult(alloc_ns::AlreadyExistInfo{std::move(info)});
}

vizuzaror_base::Task<VideoIdentMemoryManagerEngineView::ViewHandle>
VideoIdentMemoryManagerEngineView::find_view(ProtoSharedMemoryIdent ident) const {
    const std::string key = ident_key(ident);
    auto table = co_await m_table->read();
    const auto found = table->find(key);
    co_return found == table->end() ? ViewHandle() : found->second.m_view;
}

vizuzaror_base::Task<CrateResult<std::optional<std::string>>>
VideoIdentMemoryManagerEngineView::write_memory_video_data_with_encoded_ident(
    std::span<const std::uint8_t> encoded, VideoDataMeta meta,
    std::span<const std::uint8_t> bytes) const {
    ViewHandle handle;
    std::optional<std::string> other_key;
    {
        auto table = co_await m_table->read();
        auto found = table->find(ident_key_view(encoded));
        if (found == table->end()) {
            auto ident = ident_of_key(ident_key_view(encoded));
            if (!ident) co_return std::unexpected(std::move(ident).error());
            other_key = ident_key(*ident);
            found = table->find(*other_key);
            if (found == table->end())
                co_return std::unexpected(
                    VIZ_ERR("proto ident empty: " + ident->debug_render(true) +
                            ", key: " + ident_list_text(*table)));
        }
        handle = found->second.m_view;
    }
    auto view = co_await handle->write();
    auto written = view->write_memory_video_data_via_update(meta, bytes);
    if (!written) co_return std::unexpected(std::move(written).error());
    co_return other_key;
}

vizuzaror_base::Task<CrateResult<VideoDataWithMeta>>
VideoIdentMemoryManagerEngineView::read_video_data_with_meta_from_ident_last(
    ProtoSharedMemoryIdent ident) const {
    const ViewHandle handle = co_await find_view(ident);
    auto present = vizuzaror_base::value_unwrap_position(handle ? std::optional<ViewHandle>(handle)
                                                                : std::optional<ViewHandle>());
    // The missing identifier first, then the empty view handle.
    if (!present)
        co_return std::unexpected(CrateError::from_str(VIZ_POS_MSG(ident.debug_render(true)))
                                      .push_back_err(std::move(present).error()));
    auto view = co_await handle->read();
    co_return view->read_memory_video_data_last_with_meta();
}

vizuzaror_base::Task<std::set<ProtoSharedMemoryIdent>>
VideoIdentMemoryManagerEngineView::proto_ident_set() const {
    std::set<ProtoSharedMemoryIdent> idents;
    auto table = co_await m_table->read();
    for (const auto& entry : *table) idents.insert(entry.second.m_ident);
    co_return idents;
}

vizuzaror_base::Task<void> VideoIdentMemoryManagerEngineView::remove_memory_writer_with_ident(
    ProtoSharedMemoryIdent ident) const {
    const std::string key = ident_key(ident);
    ViewHandle removed;
    {
        auto table = co_await m_table->write();
        const auto found = table->find(key);
        if (found == table->end()) co_return;
        removed = std::move(found->second.m_view);
        table->erase(found);
    }
    // The view goes here, outside the table's lock, unless a write or read-back still holds it.
}

}  // namespace vudo_shared_memory
