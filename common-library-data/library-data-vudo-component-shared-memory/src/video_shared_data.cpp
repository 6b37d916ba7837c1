#include "vudo_shared_memory/video_shared_data.hpp"

#include <fmt/format.h>

#include <cstring>

#include "vizuzaror_base/files/platform_env.hpp"
#include "vizuzaror_base/logging/log_macros.hpp"
#include "vizuzaror_base/values/base_string.hpp"
#include "vizuzaror_base/values/debug_format.hpp"
#include "vudo_shared_memory/frame_copy.hpp"

namespace vudo_shared_memory {

namespace {

using vizuzaror_base::BaseString0Method;
using vizuzaror_base::CrossedProcess;

constexpr std::string_view kWriterTypeName =
    "crate_vudo_component_shared_memory::common::video_shared_data::VideoSharedDataWriter";
constexpr std::string_view kReaderTypeName =
    "crate_vudo_component_shared_memory::common::video_shared_data::VideoSharedDataReader";
constexpr std::string_view kFrameTypeName =
    "crate_vudo_component_proto_helpers::common::video_data_with_meta::VideoDataWithMeta";

// Only 32-byte descriptions are laid out in front of the frame bytes.
CrateResult<void> check_meta_size(const VideoMemoryNecessaryInfo& info) {
    if (info.m_extra.m_meta_u8_count != kVideoMetaSize)
        return std::unexpected(
            VIZ_ERR("meta size error: " + std::to_string(info.m_extra.m_meta_u8_count) +
                    ", expected " + std::to_string(kVideoMetaSize)));
    return {};
}

void log_created(std::string_view what, const GenericSharedDataInner& inner,
                 std::string_view type_name, const ProtoSharedMemoryIdent& ident) {
    VIZ_LOG_INFO("create video data {} success: 0x{:X}, {}, type: {}, ident: {}", what,
                 reinterpret_cast<std::uintptr_t>(inner.memory_map_data().get_data_ptr()),
                 inner.path_text(), BaseString0Method::s_p_0_last_type(type_name),
                 ident.debug_render(true));
}

void log_dropping(const GenericSharedDataInner& inner, std::string_view type_name) {
    if (!inner.memory_map_data().holds()) return;
    VIZ_LOG_INFO("{} dropping, {}", BaseString0Method::s_p_0_last_type(type_name),
                 inner.path_debug_text(true));
}

}  // namespace

std::string VideoDataWithMeta::debug_text(bool pretty) const {
    return vizuzaror_base::DebugStruct("VideoDataDebugWithMeta", pretty)
        .field("m_data_size", static_cast<std::uint64_t>(m_data.size()))
        .field("m_meta", m_meta)
        .finish();
}

CrateResult<VideoSharedDataWriter> VideoSharedDataWriter::create_writer(
    VideoMemoryNecessaryInfo& info, const ProtoSharedMemoryIdent& ident, SharedMemoryClock clock) {
    if (auto checked = check_meta_size(info); !checked)
        return std::unexpected(std::move(checked).error());
    const std::uint64_t each_size = info.each_size();
    const std::uint64_t count = info.m_extra.m_paralleled_size;
    info.m_shared_memory_info = SharedMemoryNecessaryInfo::from_paralleled(count, each_size);
    auto inner = GenericSharedDataInner::from_necessary_info(true, count, each_size,
                                                             info.m_shared_memory_info, clock);
    if (!inner) return std::unexpected(std::move(inner).error());
    VideoSharedDataWriter writer(*std::move(inner), info);
    if (auto path = writer.m_inner.memory_map_data().get_link_name(); !path)
        return std::unexpected(std::move(path).error());
    log_created("writer", writer.m_inner, kWriterTypeName, ident);
    return writer;
}

VideoSharedDataWriter::~VideoSharedDataWriter() { log_dropping(m_inner, kWriterTypeName); }

CrateResult<void> VideoSharedDataWriter::write_memory_data(const std::uint8_t* bytes,
                                                           const VideoDataMeta& meta) const {
    const std::uint64_t length = video_frame_u8_count(meta);
    // A size past what 64 bits hold is larger than any slot: it is refused below.
    const std::uint64_t need =
        length > ~std::uint64_t{0} - kVideoMetaSize
            ? ~std::uint64_t{0}
            : CrossedProcess::size_bus_fixed(length + kVideoMetaSize).value_or(~std::uint64_t{0});
    if (need > m_inner.each_size())
        return std::unexpected(VIZ_ERR(
            "not write, " + meta.debug_text(true) + ", target each size: " + std::to_string(need) +
            ", current each size: " + std::to_string(m_inner.each_size())));
    auto index = m_inner.claim_writing_index();
    if (!index) return std::unexpected(std::move(index).error());
    std::uint8_t* slot = m_inner.data_ptr_from_index(*index);
    FrameCopy::copy_frame_bytes(slot + kVideoMetaSize, bytes, length);
    store_video_meta(meta, slot);
    m_inner.finish_writing_index(*index);
    return {};
}

CrateResult<VideoSharedDataReader> VideoSharedDataReader::create_reader(
    const VideoMemoryNecessaryInfo& info, const ProtoSharedMemoryIdent& ident,
    SharedMemoryClock clock) {
    if (auto checked = check_meta_size(info); !checked)
        return std::unexpected(std::move(checked).error());
    auto inner = GenericSharedDataInner::from_necessary_info(
        false, info.m_extra.m_paralleled_size, info.each_size(), info.m_shared_memory_info, clock);
    if (!inner) return std::unexpected(std::move(inner).error());
    VideoSharedDataReader reader(*std::move(inner), info);
    if (auto path = reader.m_inner.memory_map_data().get_link_name(); !path)
        return std::unexpected(std::move(path).error());
    log_created("reader", reader.m_inner, kReaderTypeName, ident);
    return reader;
}

VideoSharedDataReader VideoSharedDataReader::from_writer(const VideoSharedDataWriter& writer) {
    return VideoSharedDataReader(writer.inner(), writer.necessary_info());
}

VideoSharedDataReader::~VideoSharedDataReader() { log_dropping(m_inner, kReaderTypeName); }

CrateResult<std::uint64_t> VideoSharedDataReader::acquire_newest_read_index() const {
    return m_inner.acquire_newest_read_index(kFrameTypeName);
}

CrateResult<bool> VideoSharedDataReader::release_read_index(std::uint64_t index) const {
    return m_inner.release_read_index(index);
}

CrateResult<VideoFrameView> VideoSharedDataReader::slot_frame_view(std::uint64_t index) const {
    if (index >= m_inner.paralleled_size())
        return std::unexpected(VIZ_ERR("slot index error: " + std::to_string(index) + " of " +
                                       std::to_string(m_inner.paralleled_size())));
    const std::uint8_t* slot = m_inner.data_ptr_from_index(index);
    VideoFrameView view;
    view.m_meta = load_video_meta(slot);
    const std::uint64_t length = video_frame_u8_count(view.m_meta);
    // The description comes from another process: it may claim more than the slot holds.
    if (length > m_inner.each_size() - kVideoMetaSize)
        return std::unexpected(VIZ_ERR("slot meta size error: " + view.m_meta.debug_text(false) +
                                       ", frame bytes: " + std::to_string(length) +
                                       ", each size: " + std::to_string(m_inner.each_size())));
    view.m_data = std::span<const std::uint8_t>(slot + kVideoMetaSize, length);
    return view;
}

CrateResult<VideoFrameView> VideoSharedDataReader::read_memory_video_data_quick() const {
    return generic_read_data(
        [](const VideoFrameView& view) -> CrateResult<VideoFrameView> { return view; });
}

CrateResult<void> VideoSharedDataReader::read_memory_video_data_into(VideoDataWithMeta& out) const {
    return generic_read_data([&out](const VideoFrameView& view) -> CrateResult<void> {
        out.m_data.resize(view.m_data.size());
        if (!view.m_data.empty())
            std::memcpy(out.m_data.data(), view.m_data.data(), view.m_data.size());
        out.m_meta = view.m_meta;
        return {};
    });
}

CrateResult<VideoDataWithMeta> VideoSharedDataReader::read_memory_video_data_with_meta() const {
    VideoDataWithMeta out;
    if (auto read = read_memory_video_data_into(out); !read)
        return std::unexpected(std::move(read).error());
    return out;
}

}  // namespace vudo_shared_memory
