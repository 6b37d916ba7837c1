#include "vudo_shared_memory/shared_memory_layout.hpp"

#include <algorithm>
#include <limits>

#include "vizuzaror_base/files/platform_env.hpp"
#include "vizuzaror_base/files/random_tag.hpp"
#include "vizuzaror_base/texts/crossed_time_string.hpp"
#include "vizuzaror_base/values/debug_format.hpp"
#include "vudo_shared_memory/frame_u8_count.hpp"
#include "vudo_shared_memory/memory_link_name.hpp"

namespace vudo_shared_memory {

using vizuzaror_base::CrossedProcess;

namespace {

std::uint64_t saturating_mul_add(std::uint64_t a, std::uint64_t b, std::uint64_t c) {
    std::uint64_t product = 0;
    std::uint64_t sum = 0;
    if (__builtin_mul_overflow(a, b, &product) || __builtin_add_overflow(product, c, &sum))
        return std::numeric_limits<std::uint64_t>::max();
    return sum;
}

}  // namespace

SharedMemoryNecessaryInfo SharedMemoryNecessaryInfo::from_mapping_size(std::uint64_t size) {
    SharedMemoryNecessaryInfo info;
    const LinkName name = MemoryLinkName::next_link_name();
    vizuzaror_base::CrossedTimeDeprecatedString::random_u8_mut_slice(info.m_mapping_link_file_path);
    std::copy(name.begin(), name.end(), info.m_mapping_link_file_path.begin());
    info.m_mapping_link_file_path_size = kLinkNameSize;
    info.m_mapping_link_name = name;
    // A size with no 64-bit multiple of 8 keeps the largest one, which no segment can take.
    info.m_mapping_size = CrossedProcess::size_bus_fixed(size).value_or(~std::uint64_t{7});
    return info;
}

SharedMemoryNecessaryInfo SharedMemoryNecessaryInfo::from_paralleled(std::uint64_t count,
                                                                     std::uint64_t slot_size) {
    return from_mapping_size(saturating_mul_add(count, slot_size, kHeaderAllowance));
}

CrateResult<std::vector<std::uint8_t>> SharedMemoryNecessaryInfo::linking_file_path() const {
    if (m_mapping_link_file_path_size > kLinkPathCapacity)
        return std::unexpected(
            VIZ_ERR("link file path size error: " + std::to_string(m_mapping_link_file_path_size)));
    return std::vector<std::uint8_t>(
        m_mapping_link_file_path.begin(),
        m_mapping_link_file_path.begin() + m_mapping_link_file_path_size);
}

std::string SharedMemoryNecessaryInfo::debug_text(bool pretty) const {
    const std::size_t valid =
        std::min<std::size_t>(m_mapping_link_file_path_size, kLinkPathCapacity);
    return vizuzaror_base::DebugStruct("SharedMemoryNecessaryInfoDebug", pretty)
        .field("m_mapping_link_file_path",
               std::string(m_mapping_link_file_path.begin(),
                           m_mapping_link_file_path.begin() + static_cast<std::ptrdiff_t>(valid)))
        .field("m_mapping_link_file_path_size", m_mapping_link_file_path_size)
        .field("m_mapping_link_name",
               std::vector<std::uint8_t>(m_mapping_link_name.begin(), m_mapping_link_name.end()))
        .field("m_mapping_size", m_mapping_size)
        .finish();
}

VideoMemoryNecessaryInfoExtra VideoMemoryNecessaryInfoExtra::from_frame_size_info(
    const VideoDataMeta& meta) {
    VideoMemoryNecessaryInfoExtra extra;
    extra.m_frame_u8_count = video_frame_u8_count(meta);
    return extra;
}

VideoMemoryNecessaryInfo VideoMemoryNecessaryInfo::from_video_info(const VideoDataMeta& meta) {
    VideoMemoryNecessaryInfo info;
    info.m_shared_memory_info = SharedMemoryNecessaryInfo::from_mapping_size(0);
    info.m_extra = VideoMemoryNecessaryInfoExtra::from_frame_size_info(meta);
    return info;
}

std::uint64_t VideoMemoryNecessaryInfo::each_size() const {
    return CrossedProcess::size_bus_fixed(
               saturating_mul_add(1, m_extra.m_meta_u8_count, m_extra.m_frame_u8_count))
        .value_or(~std::uint64_t{7});
}

std::string VideoMemoryNecessaryInfo::debug_text(bool pretty) const {
    return vizuzaror_base::DebugStruct("VideoMemoryNecessaryInfo", pretty)
        .field_raw("m_shared_memory_info", m_shared_memory_info.debug_text(pretty))
        .field("m_meta_u8_count", m_extra.m_meta_u8_count)
        .field("m_paralleled_size", m_extra.m_paralleled_size)
        .field("m_frame_u8_count", m_extra.m_frame_u8_count)
        .finish();
}

QuantizationMemoryNecessaryInfo QuantizationMemoryNecessaryInfo::from_struct_define() {
    QuantizationMemoryNecessaryInfo info;
    info.m_shared_necessary_info = SharedMemoryNecessaryInfo::from_mapping_size(0);
    return info;
}

VideoMemoryNecessaryInfo cleared_video_info(const VideoMemoryNecessaryInfo& info) {
    VideoMemoryNecessaryInfo out = info;
    out.m_shared_memory_info.m_reserved = 0;
    out.m_reserved = 0;
    return out;
}

CurrentRenderReadingReaderInfoWithTime
CurrentRenderReadingReaderInfoWithTime::from_current_render_reading_reader_info(
    const VideoMemoryNecessaryInfo& info, std::int64_t now) {
    CurrentRenderReadingReaderInfoWithTime out;
    out.m_info = cleared_video_info(info);
    out.m_unix_sec = now;
    return out;
}

std::string QuantizationMemoryNecessaryInfo::debug_text(bool pretty) const {
    return vizuzaror_base::DebugStruct("QuantizationMemoryNecessaryInfo", pretty)
        .field_raw("m_shared_necessary_info", m_shared_necessary_info.debug_text(pretty))
        .field("m_padding", m_padding)
        .finish();
}

CrateResult<VideoIdentChannelInfo> VideoIdentChannelInfo::from_channel_info(
    std::span<const std::uint8_t> bytes) {
    if (bytes.size() < sizeof(VideoIdentChannelInfo))
        return std::unexpected(VIZ_ERR("channel info size error: " + std::to_string(bytes.size()) +
                                       " < " + std::to_string(sizeof(VideoIdentChannelInfo))));
    auto info = *from_record_bytes<VideoIdentChannelInfo>(bytes);
    for (auto* half :
         {&info.q_render_reader_or_live_writer, &info.q_render_writer_or_live_reader}) {
        half->m_shared_necessary_info.m_reserved = 0;
        half->m_padding = 0;
    }
    info.m_padding = 0;
    return info;
}

CrateResult<VideoIdentChannelInfo> VideoIdentChannelInfo::from_channel_info(
    const ProtoReaderNecessaryInfo& info) {
    return from_channel_info(std::span<const std::uint8_t>(info.channel_video_memory_binary_info));
}

VideoIdentChannelInfo VideoIdentChannelInfo::from_q_necessary_info(
    const QuantizationMemoryNecessaryInfo& to_render,
    const QuantizationMemoryNecessaryInfo& to_engine) {
    VideoIdentChannelInfo info;
    info.q_render_reader_or_live_writer = to_render;
    info.q_render_writer_or_live_reader = to_engine;
    for (auto* half :
         {&info.q_render_reader_or_live_writer, &info.q_render_writer_or_live_reader}) {
        half->m_shared_necessary_info.m_reserved = 0;
        half->m_padding = 0;
    }
    return info;
}

std::span<const std::uint8_t> VideoIdentChannelInfo::as_vec_ptr() const {
    return std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(this),
                                         sizeof(VideoIdentChannelInfo));
}

ProtoReaderNecessaryInfo VideoIdentChannelInfo::to_proto_render_reader_channel_info(
    ProtoSharedMemoryIdent ident) const {
    ProtoReaderNecessaryInfo info;
    const auto bytes = as_vec_ptr();
    info.channel_video_memory_binary_info.assign(bytes.begin(), bytes.end());
    info.memory_video_ident = std::move(ident);
    return info;
}

std::string VideoIdentChannelInfo::debug_text(bool pretty) const {
    return vizuzaror_base::DebugStruct("VideoIdentChannelInfo", pretty)
        .field_raw("q_render_reader_or_live_writer",
                   q_render_reader_or_live_writer.debug_text(pretty))
        .field_raw("q_render_writer_or_live_reader",
                   q_render_writer_or_live_reader.debug_text(pretty))
        .field("m_padding", m_padding)
        .finish();
}

CurrentChannelLayout::SideChannelInfo CurrentChannelLayout::side_channel_info(
    std::uint64_t count, std::uint64_t slot_size) {
    SideChannelInfo info;
    info.m_shared_necessary_info = SharedMemoryNecessaryInfo::from_paralleled(count, slot_size);
    return info;
}

CurrentChannelLayout::SideChannelInfo CurrentChannelLayout::cleared(const SideChannelInfo& info) {
    SideChannelInfo out = info;
    out.m_padding = 0;
    return out;
}

CrateError record_bytes_size_error(std::size_t got, std::size_t need) {
    return VIZ_ERR("record bytes size error: " + std::to_string(got) + " < " +
                   std::to_string(need));
}

void store_video_meta(const VideoDataMeta& meta, std::uint8_t* out) {
    std::memset(out, 0, kVideoMetaSize);
    std::memcpy(out + offsetof(VideoDataMeta, m_width), &meta.m_width, 4);
    std::memcpy(out + offsetof(VideoDataMeta, m_height), &meta.m_height, 4);
    std::memcpy(out + offsetof(VideoDataMeta, m_pixel_u8_count), &meta.m_pixel_u8_count, 4);
    std::memcpy(out + offsetof(VideoDataMeta, m_rotation), &meta.m_rotation, 4);
    out[offsetof(VideoDataMeta, m_is_rgba)] = meta.m_is_rgba;
    std::memcpy(out + offsetof(VideoDataMeta, m_padding), &meta.m_padding, 8);
}

VideoDataMeta load_video_meta(const std::uint8_t* in) {
    VideoDataMeta meta;
    std::memcpy(&meta.m_width, in + offsetof(VideoDataMeta, m_width), 4);
    std::memcpy(&meta.m_height, in + offsetof(VideoDataMeta, m_height), 4);
    std::memcpy(&meta.m_pixel_u8_count, in + offsetof(VideoDataMeta, m_pixel_u8_count), 4);
    std::memcpy(&meta.m_rotation, in + offsetof(VideoDataMeta, m_rotation), 4);
    meta.m_is_rgba = in[offsetof(VideoDataMeta, m_is_rgba)];
    std::memcpy(&meta.m_padding, in + offsetof(VideoDataMeta, m_padding), 8);
    return meta;
}

std::uint64_t video_frame_u8_count(const VideoDataMeta& meta) {
    return checked_frame_u8_count(meta.m_width, meta.m_height, meta.m_pixel_u8_count)
        .value_or(std::numeric_limits<std::uint64_t>::max());
}

}  // namespace vudo_shared_memory
