#pragma once
// The add-on's earlier form of the frame channel, as a layout of the shared-memory library: the
// same segments and slot header (576-byte GenericReadLockInfo, 640-byte allowance), other records.
// Every frame slot starts with a 16-byte VideoDataMeta; each side channel has 32 slots of 3144
// bytes (101248 bytes with the header) and is described by a 3128-byte
// QuantizationMemoryNecessaryInfo; the channel descriptor image carried as `channel_info` is the
// two descriptors, 6256 bytes. A render view of this form follows every writer the writer side
// announces (a writer is made again whenever the frame size changes, smaller too).

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "ipc_addon/messages/shared_memory_messages.hpp"
#include "vudo_shared_memory/shared_memory_layout.hpp"

namespace ipc_addon {

using vizuzaror_base::CrateResult;
using vudo_shared_memory::SharedMemoryNecessaryInfo;
using vudo_shared_memory::VideoMemoryNecessaryInfo;

// The frame description in front of every slot of the earlier form: bytes per pixel, not a
// count of pixels, in pixel_u8_count; no time stamp and no colour order.
struct VideoDataMeta {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t pixel_u8_count = 0;
    std::uint32_t rotation = 0;

    friend bool operator==(const VideoDataMeta&, const VideoDataMeta&) = default;
    // width x height x pixel_u8_count in 64 bits, or nothing when it overflows.
    std::optional<std::uint64_t> checked_u8_count() const;
    std::string debug_text(bool pretty) const;
};

// Slots of every side channel of the earlier form, and their size.
inline constexpr std::uint64_t kEarlierSideChannelSlotSize = 3144;

// One side channel: its segment, its geometry (checked on the reading side) and reserved bytes,
// written 0.
struct QuantizationMemoryNecessaryInfo {
    SharedMemoryNecessaryInfo m_shared_necessary_info;
    std::uint64_t m_paralleled_size = 0;
    std::uint64_t m_each_size = 0;
    std::array<std::uint8_t, 2568> m_reserved{};

    std::string debug_text(bool pretty) const;
};

// The channel descriptor image: writer to renderers, then renderers to writer.
struct EarlierChannelInfo {
    QuantizationMemoryNecessaryInfo q_render_reader_or_live_writer;
    QuantizationMemoryNecessaryInfo q_render_writer_or_live_reader;

    // The record of exactly 6256 bytes whose two descriptors name segments of the earlier side
    // channels' geometry; "channel_info size error: " or "channel_info geometry error: " else.
    static CrateResult<EarlierChannelInfo> from_channel_info(std::span<const std::uint8_t> bytes);
    std::span<const std::uint8_t> as_bytes() const;
    RenderReaderNecessaryInfo to_reader_info(IpcSharedMemoryIdent ident) const;
};

struct EarlierChannelLayout {
    using Meta = VideoDataMeta;
    using SideChannelInfo = QuantizationMemoryNecessaryInfo;
    using ChannelInfo = EarlierChannelInfo;
    using ReaderInfo = RenderReaderNecessaryInfo;
    using Ident = IpcSharedMemoryIdent;

    static constexpr std::uint64_t kMetaSize = sizeof(VideoDataMeta);
    static constexpr std::uint64_t kAnnouncementSlotSize = kEarlierSideChannelSlotSize;
    static constexpr std::uint64_t kReportSlotSize = kEarlierSideChannelSlotSize;
    static constexpr bool kFollowsEveryAnnouncement = true;
    static constexpr std::string_view kFrameTypeName = "VideoDataWithMeta";

    static void store_meta(const Meta& meta, std::uint8_t* out);
    static Meta load_meta(const std::uint8_t* in);
    // Saturates at the largest count, which no slot holds.
    static std::uint64_t frame_u8_count(const Meta& meta);
    static VideoMemoryNecessaryInfo video_info(const Meta& meta);
    static SideChannelInfo side_channel_info(std::uint64_t count, std::uint64_t slot_size);
    static SideChannelInfo cleared(const SideChannelInfo& info);
    static const Ident& ident_of(const ReaderInfo& info) { return info.memory_ident; }
    static std::span<const std::uint8_t> channel_bytes(const ReaderInfo& info) {
        return info.channel_info;
    }
    static std::string reader_info_debug(const ReaderInfo& info);
};

static_assert(std::is_trivially_copyable_v<VideoDataMeta>);
static_assert(sizeof(VideoDataMeta) == 16);
static_assert(offsetof(VideoDataMeta, height) == 4);
static_assert(offsetof(VideoDataMeta, pixel_u8_count) == 8);
static_assert(offsetof(VideoDataMeta, rotation) == 12);

static_assert(std::is_trivially_copyable_v<QuantizationMemoryNecessaryInfo>);
static_assert(std::is_standard_layout_v<QuantizationMemoryNecessaryInfo>);
static_assert(sizeof(QuantizationMemoryNecessaryInfo) == 3128);
static_assert(offsetof(QuantizationMemoryNecessaryInfo, m_paralleled_size) == 544);
static_assert(offsetof(QuantizationMemoryNecessaryInfo, m_each_size) == 552);
static_assert(offsetof(QuantizationMemoryNecessaryInfo, m_reserved) == 560);

static_assert(std::is_trivially_copyable_v<EarlierChannelInfo>);
static_assert(sizeof(EarlierChannelInfo) == 6256);
static_assert(offsetof(EarlierChannelInfo, q_render_writer_or_live_reader) == 3128);

// Both side-channel records fit the earlier slots; a side channel maps 101248 bytes.
static_assert(sizeof(VideoMemoryNecessaryInfo) <= kEarlierSideChannelSlotSize);
static_assert(sizeof(vudo_shared_memory::CurrentRenderReadingReaderInfoWithTime) <=
              kEarlierSideChannelSlotSize);
static_assert(kEarlierSideChannelSlotSize % 8 == 0);
static_assert(32 * kEarlierSideChannelSlotSize + vudo_shared_memory::kHeaderAllowance == 101248);

}  // namespace ipc_addon
