#include "ipc_addon/shared_memory/earlier_channel_layout.hpp"

#include <cstring>
#include <limits>

#include "vizuzaror_base/values/debug_format.hpp"
#include "vudo_shared_memory/frame_u8_count.hpp"
#include "vudo_shared_memory/quantization_shared_data.hpp"

namespace ipc_addon {

std::optional<std::uint64_t> VideoDataMeta::checked_u8_count() const {
    return vudo_shared_memory::checked_frame_u8_count(width, height, pixel_u8_count);
}

std::string VideoDataMeta::debug_text(bool pretty) const {
    return vizuzaror_base::DebugStruct("VideoDataMeta", pretty)
        .field("width", width)
        .field("height", height)
        .field("pixel_u8_count", pixel_u8_count)
        .field("rotation", rotation)
        .finish();
}

std::string QuantizationMemoryNecessaryInfo::debug_text(bool pretty) const {
    return vizuzaror_base::DebugStruct("QuantizationMemoryNecessaryInfo", pretty)
        .field_raw("m_shared_necessary_info", m_shared_necessary_info.debug_text(pretty))
        .field("m_paralleled_size", m_paralleled_size)
        .field("m_each_size", m_each_size)
        .finish();
}

CrateResult<EarlierChannelInfo> EarlierChannelInfo::from_channel_info(
    std::span<const std::uint8_t> bytes) {
    // The reading side needs the whole image: a shorter or longer one is no descriptor of ours.
    if (bytes.size() != sizeof(EarlierChannelInfo))
        return std::unexpected(VIZ_ERR("channel_info size error: " + std::to_string(bytes.size()) +
                                       ", expected " + std::to_string(sizeof(EarlierChannelInfo))));
    EarlierChannelInfo info;
    std::memcpy(&info, bytes.data(), sizeof(EarlierChannelInfo));
    for (auto* half :
         {&info.q_render_reader_or_live_writer, &info.q_render_writer_or_live_reader}) {
        if (half->m_paralleled_size != vudo_shared_memory::kQuantizationSlotCount ||
            half->m_each_size != kEarlierSideChannelSlotSize)
            return std::unexpected(
                VIZ_ERR("channel_info geometry error: " + std::to_string(half->m_paralleled_size) +
                        " x " + std::to_string(half->m_each_size) + ", expected " +
                        std::to_string(vudo_shared_memory::kQuantizationSlotCount) + " x " +
                        std::to_string(kEarlierSideChannelSlotSize)));
        *half = EarlierChannelLayout::cleared(*half);
    }
    return info;
}

std::span<const std::uint8_t> EarlierChannelInfo::as_bytes() const {
    return std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(this),
                                         sizeof(EarlierChannelInfo));
}

RenderReaderNecessaryInfo EarlierChannelInfo::to_reader_info(IpcSharedMemoryIdent ident) const {
    RenderReaderNecessaryInfo info;
    const auto bytes = as_bytes();
    info.channel_info.assign(bytes.begin(), bytes.end());
    info.memory_ident = std::move(ident);
    return info;
}

void EarlierChannelLayout::store_meta(const Meta& meta, std::uint8_t* out) {
    std::memcpy(out, &meta, sizeof(Meta));
}

EarlierChannelLayout::Meta EarlierChannelLayout::load_meta(const std::uint8_t* in) {
    Meta meta;
    std::memcpy(&meta, in, sizeof(Meta));
    return meta;
}

std::uint64_t EarlierChannelLayout::frame_u8_count(const Meta& meta) {
    return meta.checked_u8_count().value_or(std::numeric_limits<std::uint64_t>::max());
}

VideoMemoryNecessaryInfo EarlierChannelLayout::video_info(const Meta& meta) {
    VideoMemoryNecessaryInfo info;
    info.m_shared_memory_info = SharedMemoryNecessaryInfo::from_mapping_size(0);
    info.m_extra.m_meta_u8_count = static_cast<std::uint32_t>(kMetaSize);
    info.m_extra.m_frame_u8_count = frame_u8_count(meta);
    return info;
}

EarlierChannelLayout::SideChannelInfo EarlierChannelLayout::side_channel_info(
    std::uint64_t count, std::uint64_t slot_size) {
    SideChannelInfo info;
    info.m_shared_necessary_info = SharedMemoryNecessaryInfo::from_paralleled(count, slot_size);
    info.m_paralleled_size = count;
    info.m_each_size = slot_size;
    return info;
}

EarlierChannelLayout::SideChannelInfo EarlierChannelLayout::cleared(const SideChannelInfo& info) {
    SideChannelInfo out = info;
    out.m_shared_necessary_info.m_reserved = 0;
    out.m_reserved.fill(0);
    return out;
}

std::string EarlierChannelLayout::reader_info_debug(const ReaderInfo& info) {
    return vizuzaror_base::DebugStruct("RenderReaderNecessaryInfo", true)
        .field("channel_info_size", static_cast<std::uint64_t>(info.channel_info.size()))
        .field_raw("memory_ident", info.memory_ident.debug_render(true))
        .finish();
}

}  // namespace ipc_addon
