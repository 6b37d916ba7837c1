#include <cstring>

#include "frame_reader/frame_reader_reader_manager.hpp"
#include "vizuzaror_base/logging/log_macros.hpp"
#include "vudo_shared_memory/trait_debug_info.hpp"

namespace frame_reader {

CrateError set_object_closure_error(std::string_view position, std::int32_t result) {
    return CrateError::from_str(std::string(position) +
                                ", i_set_object_closure error: " + std::to_string(result));
}

FrameReaderReaderInstanceWithData::FrameReaderReaderInstanceWithData(RenderChannel channel,
                                                                     ProtoReaderNecessaryInfo info)
    : m_channel(std::move(channel)),
      m_info(std::move(info)),
      m_samples(std::make_shared<const vudo_shared_memory::FrameSampleManager>()) {}

FrameReaderReaderInstanceWithData::~FrameReaderReaderInstanceWithData() {
    if (!m_samples) return;  // moved from
    VIZ_LOG_TRACE("FrameReaderReaderInstanceWithData drop: {}",
                  vudo_shared_memory::TraitDebugInfo::debug(m_info).debug_text(true));
}

FrameReaderReaderInstanceWithData::Shared FrameReaderReaderInstanceWithData::from_reader(
    RenderChannel channel, ProtoReaderNecessaryInfo info) {
    return std::make_shared<vizuzaror_base::AsyncRwLock<FrameReaderReaderInstanceWithData>>(
        FrameReaderReaderInstanceWithData(std::move(channel), std::move(info)));
}

vizuzaror_base::Task<CrateResult<std::shared_ptr<const vudo_shared_memory::VideoSharedDataReader>>>
FrameReaderReaderInstanceWithData::current_reader() const {
    // The channel lock covers only the reader refresh, never a slot read or the setter.
    auto channel = co_await m_channel->write();
    auto reader = channel->read_video_data_via_reader();
    co_return reader;
}

vizuzaror_base::Task<CrateResult<VideoDataMeta>> FrameReaderReaderInstanceWithData::fetch_data_self(
    FrameSetter setter, std::string position) {
    auto reader = co_await current_reader();
    if (!reader) co_return std::unexpected(std::move(reader).error());
    // The slot's description is checked against the slot's size before any byte is copied.
    auto copied = (*reader)->generic_read_data(
        [this](const vudo_shared_memory::VideoFrameView& view) -> CrateResult<void> {
            const std::size_t length = view.m_data.size();
            if (m_cached_data.capacity() < length) {
                m_cached_data = std::vector<std::uint8_t>();
                m_cached_data.reserve(length);
            }
            m_cached_data.resize(length);
            if (length != 0) std::memcpy(m_cached_data.data(), view.m_data.data(), length);
            m_cached_meta = view.m_meta;
            return {};
        });
    if (!copied) co_return std::unexpected(std::move(copied).error());
    auto sampled = co_await m_samples->entry_frame_element(m_info.memory_video_ident);
    if (!sampled) co_return std::unexpected(std::move(sampled).error());
    const std::int32_t result =
        setter.m_function(setter.m_ctx, m_cached_data.data(), m_cached_data.size());
    if (result != 0) co_return std::unexpected(set_object_closure_error(position, result));
    co_return m_cached_meta;
}

vizuzaror_base::Task<CrateResult<VideoDataMeta>> FrameReaderReaderInstanceWithData::fetch_data_to(
    FrameSetter setter, std::string position) const {
    auto reader = co_await current_reader();
    if (!reader) co_return std::unexpected(std::move(reader).error());
    // The setter reads the slot in place while it is marked; a slot whose description promises
    // more bytes than it holds is refused before the setter sees it.
    auto meta = (*reader)->generic_read_data(
        [&](const vudo_shared_memory::VideoFrameView& view) -> CrateResult<VideoDataMeta> {
            const std::int32_t result =
                setter.m_function(setter.m_ctx, view.m_data.data(), view.m_data.size());
            if (result != 0) return std::unexpected(set_object_closure_error(position, result));
            return view.m_meta;
        });
    if (!meta) co_return meta;
    auto sampled = co_await m_samples->entry_frame_element(m_info.memory_video_ident);
    if (!sampled) co_return std::unexpected(std::move(sampled).error());
    co_return meta;
}

}  // namespace frame_reader
