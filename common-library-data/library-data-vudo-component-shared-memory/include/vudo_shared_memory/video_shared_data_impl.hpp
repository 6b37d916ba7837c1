#pragma once
// The members of the frame channel's writer and reader for any layout. Included only by the
// translation units that instantiate a layout: this library's for the current one.

#include <fmt/format.h>

#include <cstring>

#include "vizuzaror_base/files/platform_env.hpp"
#include "vizuzaror_base/logging/log_macros.hpp"
#include "vizuzaror_base/values/base_string.hpp"
#include "vizuzaror_base/values/debug_format.hpp"
#include "vudo_shared_memory/frame_copy.hpp"
#include "vudo_shared_memory/video_shared_data.hpp"

namespace vudo_shared_memory {

namespace video_shared_data_detail {

inline constexpr std::string_view kWriterTypeName =
    "crate_vudo_component_shared_memory::common::video_shared_data::VideoSharedDataWriter";
inline constexpr std::string_view kReaderTypeName =
    "crate_vudo_component_shared_memory::common::video_shared_data::VideoSharedDataReader";

// Only descriptions of the layout's size are laid out in front of the frame bytes.
inline CrateResult<void> check_meta_size(const VideoMemoryNecessaryInfo& info,
                                         std::uint64_t meta_size) {
    if (info.m_extra.m_meta_u8_count != meta_size)
        return std::unexpected(
            VIZ_ERR("meta size error: " + std::to_string(info.m_extra.m_meta_u8_count) +
                    ", expected " + std::to_string(meta_size)));
    return {};
}

template <class Ident>
void log_created(std::string_view what, const GenericSharedDataInner& inner,
                 std::string_view type_name, const Ident& ident) {
    VIZ_LOG_INFO("create video data {} success: 0x{:X}, {}, type: {}, ident: {}", what,
                 reinterpret_cast<std::uintptr_t>(inner.memory_map_data().get_data_ptr()),
                 inner.path_text(), vizuzaror_base::BaseString0Method::s_p_0_last_type(type_name),
                 ident.debug_render(true));
}

inline void log_dropping(const GenericSharedDataInner& inner, std::string_view type_name) {
    if (!inner.memory_map_data().holds()) return;
    VIZ_LOG_INFO("{} dropping, {}", vizuzaror_base::BaseString0Method::s_p_0_last_type(type_name),
                 inner.path_debug_text(true));
}

}  // namespace video_shared_data_detail

template <class Meta>
std::string BasicVideoDataWithMeta<Meta>::debug_text(bool pretty) const {
    return vizuzaror_base::DebugStruct("VideoDataDebugWithMeta", pretty)
        .field("m_data_size", static_cast<std::uint64_t>(m_data.size()))
        .field("m_meta", m_meta)
        .finish();
}

template <class Layout>
CrateResult<BasicVideoSharedDataWriter<Layout>> BasicVideoSharedDataWriter<Layout>::create_writer(
    VideoMemoryNecessaryInfo& info, const typename Layout::Ident& ident, SharedMemoryClock clock) {
    namespace detail = video_shared_data_detail;
    if (auto checked = detail::check_meta_size(info, Layout::kMetaSize); !checked)
        return std::unexpected(std::move(checked).error());
    const std::uint64_t each_size = info.each_size();
    const std::uint64_t count = info.m_extra.m_paralleled_size;
    info.m_shared_memory_info = SharedMemoryNecessaryInfo::from_paralleled(count, each_size);
    auto inner = GenericSharedDataInner::from_necessary_info(true, count, each_size,
                                                             info.m_shared_memory_info, clock);
    if (!inner) return std::unexpected(std::move(inner).error());
    BasicVideoSharedDataWriter writer(*std::move(inner), info);
    if (auto path = writer.m_inner.memory_map_data().get_link_name(); !path)
        return std::unexpected(std::move(path).error());
    detail::log_created("writer", writer.m_inner, detail::kWriterTypeName, ident);
    return writer;
}

template <class Layout>
BasicVideoSharedDataWriter<Layout>::~BasicVideoSharedDataWriter() {
    video_shared_data_detail::log_dropping(m_inner, video_shared_data_detail::kWriterTypeName);
}

template <class Layout>
CrateResult<void> BasicVideoSharedDataWriter<Layout>::write_memory_data(const std::uint8_t* bytes,
                                                                        const Meta& meta) const {
    constexpr std::uint64_t meta_size = Layout::kMetaSize;
    const std::uint64_t length = Layout::frame_u8_count(meta);
    // A size past what 64 bits hold is larger than any slot: it is refused below.
    const std::uint64_t need =
        length > ~std::uint64_t{0} - meta_size
            ? ~std::uint64_t{0}
            : vizuzaror_base::CrossedProcess::size_bus_fixed(length + meta_size)
                  .value_or(~std::uint64_t{0});
    if (need > m_inner.each_size())
        return std::unexpected(VIZ_ERR(
            "not write, " + meta.debug_text(true) + ", target each size: " + std::to_string(need) +
            ", current each size: " + std::to_string(m_inner.each_size())));
    auto index = m_inner.claim_writing_index();
    if (!index) return std::unexpected(std::move(index).error());
    std::uint8_t* slot = m_inner.data_ptr_from_index(*index);
    FrameCopy::copy_frame_bytes(slot + meta_size, bytes, length);
    Layout::store_meta(meta, slot);
    m_inner.finish_writing_index(*index);
    return {};
}

template <class Layout>
CrateResult<BasicVideoSharedDataReader<Layout>> BasicVideoSharedDataReader<Layout>::create_reader(
    const VideoMemoryNecessaryInfo& info, const typename Layout::Ident& ident,
    SharedMemoryClock clock) {
    namespace detail = video_shared_data_detail;
    if (auto checked = detail::check_meta_size(info, Layout::kMetaSize); !checked)
        return std::unexpected(std::move(checked).error());
    auto inner = GenericSharedDataInner::from_necessary_info(
        false, info.m_extra.m_paralleled_size, info.each_size(), info.m_shared_memory_info, clock);
    if (!inner) return std::unexpected(std::move(inner).error());
    BasicVideoSharedDataReader reader(*std::move(inner), info);
    if (auto path = reader.m_inner.memory_map_data().get_link_name(); !path)
        return std::unexpected(std::move(path).error());
    detail::log_created("reader", reader.m_inner, detail::kReaderTypeName, ident);
    return reader;
}

template <class Layout>
BasicVideoSharedDataReader<Layout> BasicVideoSharedDataReader<Layout>::from_writer(
    const BasicVideoSharedDataWriter<Layout>& writer) {
    return BasicVideoSharedDataReader(writer.inner(), writer.necessary_info());
}

template <class Layout>
BasicVideoSharedDataReader<Layout>::~BasicVideoSharedDataReader() {
    video_shared_data_detail::log_dropping(m_inner, video_shared_data_detail::kReaderTypeName);
}

template <class Layout>
CrateResult<std::uint64_t> BasicVideoSharedDataReader<Layout>::acquire_newest_read_index(
    std::string_view result_type) const {
    return m_inner.acquire_newest_read_index(result_type);
}

template <class Layout>
CrateResult<bool> BasicVideoSharedDataReader<Layout>::release_read_index(
    std::uint64_t index) const {
    return m_inner.release_read_index(index);
}

template <class Layout>
CrateResult<typename BasicVideoSharedDataReader<Layout>::FrameView>
BasicVideoSharedDataReader<Layout>::slot_frame_view(std::uint64_t index) const {
    if (index >= m_inner.paralleled_size())
        return std::unexpected(VIZ_ERR("slot index error: " + std::to_string(index) + " of " +
                                       std::to_string(m_inner.paralleled_size())));
    const std::uint8_t* slot = m_inner.data_ptr_from_index(index);
    FrameView view;
    view.m_meta = Layout::load_meta(slot);
    const std::uint64_t length = Layout::frame_u8_count(view.m_meta);
    // The description comes from another process: it may claim more than the slot holds.
    if (length > m_inner.each_size() - Layout::kMetaSize)
        return std::unexpected(VIZ_ERR("slot meta size error: " + view.m_meta.debug_text(false) +
                                       ", frame bytes: " + std::to_string(length) +
                                       ", each size: " + std::to_string(m_inner.each_size())));
    view.m_data = std::span<const std::uint8_t>(slot + Layout::kMetaSize, length);
    return view;
}

template <class Layout>
CrateResult<typename BasicVideoSharedDataReader<Layout>::FrameView>
BasicVideoSharedDataReader<Layout>::read_memory_video_data_quick() const {
    return generic_read_data([](const FrameView& view) -> CrateResult<FrameView> { return view; });
}

template <class Layout>
CrateResult<void> BasicVideoSharedDataReader<Layout>::read_memory_video_data_into(
    DataWithMeta& out) const {
    return generic_read_data([&out](const FrameView& view) -> CrateResult<void> {
        out.m_data.resize(view.m_data.size());
        if (!view.m_data.empty())
            std::memcpy(out.m_data.data(), view.m_data.data(), view.m_data.size());
        out.m_meta = view.m_meta;
        return {};
    });
}

template <class Layout>
CrateResult<typename BasicVideoSharedDataReader<Layout>::DataWithMeta>
BasicVideoSharedDataReader<Layout>::read_memory_video_data_with_meta() const {
    DataWithMeta out;
    if (auto read = read_memory_video_data_into(out); !read)
        return std::unexpected(std::move(read).error());
    return out;
}

}  // namespace vudo_shared_memory
