#pragma once
// Every record that crosses processes through a frame channel, frozen: segment descriptions,
// the slot header at the start of every mapping, and the video channel's geometry. Other
// processes (and other builds) read these bytes, so each size and offset is asserted here; the
// records are trivially copyable and travel as raw bytes, with reserved words written 0.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "proto_google_orrin/generic_shared/defined_ident/proto_reader_necessary_info.msg.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"
#include "vudo_proto_helpers/plugin_live_closure_proto_export.hpp"

namespace vudo_shared_memory {

using vizuzaror_base::CrateError;
using vizuzaror_base::CrateResult;
using vudo_proto_helpers::VideoDataMeta;

// Most slots of one mapping; also the length of both lock arrays.
inline constexpr std::uint64_t kSlotLimit = 64;
// The newest-index byte before anything is published.
inline constexpr std::uint8_t kNoFrameMarker = 0xFF;
// Marks older than this many seconds no longer hold their slot.
inline constexpr std::int64_t kStaleSeconds = 6;
// Bytes of a segment's link name, and of its link path buffer.
inline constexpr std::size_t kLinkNameSize = 16;
inline constexpr std::size_t kLinkPathCapacity = 512;
// Bytes of the frame description at the start of every video slot.
inline constexpr std::uint64_t kVideoMetaSize = 32;
// Slots of every video channel.
inline constexpr std::uint32_t kVideoSlotCount = 4;

using LinkName = std::array<std::uint8_t, kLinkNameSize>;

// One segment: its link path (the link name, then filler), the link name again and the
// requested size, already a multiple of 8.
struct SharedMemoryNecessaryInfo {
    std::array<std::uint8_t, kLinkPathCapacity> m_mapping_link_file_path{};
    std::uint32_t m_mapping_link_file_path_size = 0;
    LinkName m_mapping_link_name{};
    std::uint32_t m_reserved = 0;
    std::uint64_t m_mapping_size = 0;

    // A record for a new segment of `size` bytes (rounded up to 8) under a fresh name.
    static SharedMemoryNecessaryInfo from_mapping_size(std::uint64_t size);
    // A record for `count` slots of `slot_size` bytes behind the slot header.
    static SharedMemoryNecessaryInfo from_paralleled(std::uint64_t count, std::uint64_t slot_size);
    // The valid bytes of the link path, or "link file path size error: " when the stored size
    // exceeds the buffer.
    CrateResult<std::vector<std::uint8_t>> linking_file_path() const;
    std::string debug_text(bool pretty) const;
};

// The per-slot reader marks, in place in every mapping at offset 16: the last mark's time in
// seconds of the system-wide monotonic clock and the number of marks held.
struct GenericReadLockInfo {
    std::array<std::int64_t, kSlotLimit> unix_sec;
    std::array<std::uint8_t, kSlotLimit> count;
};

// The first 592 bytes of every mapping; slot 0 follows at kDataOffset.
struct SharedSlotHeader {
    std::uint8_t newest_index;
    std::array<std::uint8_t, 7> unused;
    std::uint64_t atomic_pointer_is_writing;
    GenericReadLockInfo read_lock_info;
};

inline constexpr std::uint64_t kLockRecordSize = sizeof(GenericReadLockInfo);
// What the size formula counts for the header: the lock record rounded to 8, plus 64.
inline constexpr std::uint64_t kHeaderAllowance = ((kLockRecordSize + 7) / 8) * 8 + 64;
inline constexpr std::uint64_t kDataOffset = sizeof(SharedSlotHeader);

// The geometry of a video channel: meta bytes, slot count, frame bytes.
struct VideoMemoryNecessaryInfoExtra {
    std::uint32_t m_meta_u8_count = static_cast<std::uint32_t>(kVideoMetaSize);
    std::uint32_t m_paralleled_size = kVideoSlotCount;
    std::uint64_t m_frame_u8_count = 0;

    static VideoMemoryNecessaryInfoExtra from_frame_size_info(const VideoDataMeta& meta);
};

// Everything a reader needs to open a video channel.
struct VideoMemoryNecessaryInfo {
    SharedMemoryNecessaryInfo m_shared_memory_info;
    VideoMemoryNecessaryInfoExtra m_extra;
    std::uint64_t m_reserved = 0;

    // A default segment record (fresh name, size 0) and the geometry of the frame description.
    static VideoMemoryNecessaryInfo from_video_info(const VideoDataMeta& meta);
    // The slot size: size_bus_fixed(meta bytes + frame bytes), saturating.
    std::uint64_t each_size() const;
    std::string debug_text(bool pretty) const;
};

// One side-channel segment.
struct QuantizationMemoryNecessaryInfo {
    SharedMemoryNecessaryInfo m_shared_necessary_info;
    std::uint64_t m_padding = 0;

    // A default segment record (fresh name, size 0).
    static QuantizationMemoryNecessaryInfo from_struct_define();

    std::string debug_text(bool pretty) const;
};

using ProtoReaderNecessaryInfo = ::vudo_google_proto::generic_shared::defined_ident::
    proto_reader_necessary_info::ProtoReaderNecessaryInfo;
using ProtoSharedMemoryIdent = ::vudo_google_proto::generic_shared::defined_ident::
    proto_shared_memory_ident::ProtoSharedMemoryIdent;

// The two side channels of one video source, as the reader information carries them.
struct VideoIdentChannelInfo {
    static constexpr std::string_view kFullTypeName =
        "crate_vudo_component_shared_memory::common::shared_memory_layout::VideoIdentChannelInfo";
    static constexpr std::string_view kSourcePath =
        "common-library-data/library-data-vudo-component-shared-memory/include/"
        "vudo_shared_memory/shared_memory_layout.hpp:14";

    // Engine to renderer.
    QuantizationMemoryNecessaryInfo q_render_reader_or_live_writer;
    // Renderer to engine.
    QuantizationMemoryNecessaryInfo q_render_writer_or_live_reader;
    std::uint64_t m_padding = 0;

    // The record in the first 1112 bytes, with every always-0 field and padding set to 0;
    // "channel info size error: " when there are fewer bytes.
    static CrateResult<VideoIdentChannelInfo> from_channel_info(
        std::span<const std::uint8_t> bytes);
    static CrateResult<VideoIdentChannelInfo> from_channel_info(
        const ProtoReaderNecessaryInfo& info);
    // The two descriptors in this order, paddings 0.
    static VideoIdentChannelInfo from_q_necessary_info(
        const QuantizationMemoryNecessaryInfo& to_render,
        const QuantizationMemoryNecessaryInfo& to_engine);
    // The record's 1112 bytes.
    std::span<const std::uint8_t> as_vec_ptr() const;
    // Reader information: a copy of the record's bytes and the identifier.
    ProtoReaderNecessaryInfo to_proto_render_reader_channel_info(
        ProtoSharedMemoryIdent ident) const;
    std::string debug_text(bool pretty) const;
};

// A renderer's report: the video channel it reads and when it said so, in seconds of the
// channel clock.
struct CurrentRenderReadingReaderInfoWithTime {
    VideoMemoryNecessaryInfo m_info;
    std::int64_t m_unix_sec = 0;

    // The record with its always-0 words cleared and the time `now`.
    static CurrentRenderReadingReaderInfoWithTime from_current_render_reading_reader_info(
        const VideoMemoryNecessaryInfo& info, std::int64_t now);
};

// The record with its reserved and final words set to 0, as it is written and read.
VideoMemoryNecessaryInfo cleared_video_info(const VideoMemoryNecessaryInfo& info);

// "record bytes size error: " with the sizes, for an input shorter than the record.
CrateError record_bytes_size_error(std::size_t got, std::size_t need);

// A record as the bytes that cross processes, and back from at least sizeof(T) bytes.
template <class T>
std::array<std::uint8_t, sizeof(T)> to_record_bytes(const T& record) {
    static_assert(std::is_trivially_copyable_v<T>);
    std::array<std::uint8_t, sizeof(T)> out;
    std::memcpy(out.data(), &record, sizeof(T));
    return out;
}
template <class T>
CrateResult<T> from_record_bytes(std::span<const std::uint8_t> bytes) {
    static_assert(std::is_trivially_copyable_v<T>);
    if (bytes.size() < sizeof(T))
        return std::unexpected(record_bytes_size_error(bytes.size(), sizeof(T)));
    T out;
    std::memcpy(&out, bytes.data(), sizeof(T));
    return out;
}

// The 32 bytes of a frame description in a slot: the five fields, the seven bytes behind
// m_is_rgba written 0, m_padding as given.
void store_video_meta(const VideoDataMeta& meta, std::uint8_t* out);
VideoDataMeta load_video_meta(const std::uint8_t* in);
// Frame bytes of a description: width x height x bytes per pixel in 64-bit arithmetic,
// saturating at the largest count.
std::uint64_t video_frame_u8_count(const VideoDataMeta& meta);

// The records a channel carries, as one parameter of the writer, the reader, the side channels
// and the render view: the frame description in front of every frame slot, the descriptor of one
// side channel and of both, the slot sizes of the two side channels, the reader information that
// carries the descriptor between processes, and whether a render view follows every announced
// writer or only larger ones. This is the current layout; an earlier one (the IPC add-on's)
// supplies the same members with its own records.
struct CurrentChannelLayout {
    using Meta = VideoDataMeta;
    using SideChannelInfo = QuantizationMemoryNecessaryInfo;
    using ChannelInfo = VideoIdentChannelInfo;
    using ReaderInfo = ProtoReaderNecessaryInfo;
    using Ident = ProtoSharedMemoryIdent;

    static constexpr std::uint64_t kMetaSize = kVideoMetaSize;
    static constexpr std::uint64_t kAnnouncementSlotSize = sizeof(VideoMemoryNecessaryInfo);
    static constexpr std::uint64_t kReportSlotSize = sizeof(CurrentRenderReadingReaderInfoWithTime);
    static constexpr bool kFollowsEveryAnnouncement = false;
    // The record type that a frame read names in its "write data not init: " error.
    static constexpr std::string_view kFrameTypeName =
        "crate_vudo_component_proto_helpers::common::video_data_with_meta::VideoDataWithMeta";

    static void store_meta(const Meta& meta, std::uint8_t* out) { store_video_meta(meta, out); }
    static Meta load_meta(const std::uint8_t* in) { return load_video_meta(in); }
    static std::uint64_t frame_u8_count(const Meta& meta) { return video_frame_u8_count(meta); }
    static VideoMemoryNecessaryInfo video_info(const Meta& meta) {
        return VideoMemoryNecessaryInfo::from_video_info(meta);
    }
    // A new side channel's descriptor: a fresh segment of `count` slots of `slot_size` bytes.
    static SideChannelInfo side_channel_info(std::uint64_t count, std::uint64_t slot_size);
    // A descriptor as it is kept and written: its always-0 words cleared.
    static SideChannelInfo cleared(const SideChannelInfo& info);
    static const Ident& ident_of(const ReaderInfo& info) { return info.memory_video_ident; }
    static std::span<const std::uint8_t> channel_bytes(const ReaderInfo& info) {
        return info.channel_video_memory_binary_info;
    }
    static std::string reader_info_debug(const ReaderInfo& info);
};

static_assert(std::is_trivially_copyable_v<SharedMemoryNecessaryInfo>);
static_assert(std::is_standard_layout_v<SharedMemoryNecessaryInfo>);
static_assert(sizeof(SharedMemoryNecessaryInfo) == 544);
static_assert(offsetof(SharedMemoryNecessaryInfo, m_mapping_link_file_path) == 0);
static_assert(offsetof(SharedMemoryNecessaryInfo, m_mapping_link_file_path_size) == 512);
static_assert(offsetof(SharedMemoryNecessaryInfo, m_mapping_link_name) == 516);
static_assert(offsetof(SharedMemoryNecessaryInfo, m_reserved) == 532);
static_assert(offsetof(SharedMemoryNecessaryInfo, m_mapping_size) == 536);

static_assert(std::is_trivially_copyable_v<GenericReadLockInfo>);
static_assert(sizeof(GenericReadLockInfo) == 576);
static_assert(offsetof(GenericReadLockInfo, count) == 512);

static_assert(std::is_trivially_copyable_v<SharedSlotHeader>);
static_assert(offsetof(SharedSlotHeader, newest_index) == 0);
static_assert(offsetof(SharedSlotHeader, atomic_pointer_is_writing) == 8);
static_assert(offsetof(SharedSlotHeader, read_lock_info) == 16);
static_assert(offsetof(SharedSlotHeader, read_lock_info) + offsetof(GenericReadLockInfo, count) ==
              528);
static_assert(kDataOffset == 592);
static_assert(kHeaderAllowance == 640);

static_assert(std::is_trivially_copyable_v<VideoMemoryNecessaryInfoExtra>);
static_assert(sizeof(VideoMemoryNecessaryInfoExtra) == 16);
static_assert(offsetof(VideoMemoryNecessaryInfoExtra, m_paralleled_size) == 4);
static_assert(offsetof(VideoMemoryNecessaryInfoExtra, m_frame_u8_count) == 8);

static_assert(std::is_trivially_copyable_v<VideoMemoryNecessaryInfo>);
static_assert(std::is_standard_layout_v<VideoMemoryNecessaryInfo>);
static_assert(sizeof(VideoMemoryNecessaryInfo) == 568);
static_assert(offsetof(VideoMemoryNecessaryInfo, m_extra) == 544);
static_assert(offsetof(VideoMemoryNecessaryInfo, m_reserved) == 560);

static_assert(std::is_trivially_copyable_v<QuantizationMemoryNecessaryInfo>);
static_assert(sizeof(QuantizationMemoryNecessaryInfo) == 552);
static_assert(offsetof(QuantizationMemoryNecessaryInfo, m_padding) == 544);

static_assert(std::is_trivially_copyable_v<CurrentRenderReadingReaderInfoWithTime>);
static_assert(sizeof(CurrentRenderReadingReaderInfoWithTime) == 576);
static_assert(offsetof(CurrentRenderReadingReaderInfoWithTime, m_unix_sec) == 568);

static_assert(std::is_trivially_copyable_v<VideoIdentChannelInfo>);
static_assert(std::is_standard_layout_v<VideoIdentChannelInfo>);
static_assert(sizeof(VideoIdentChannelInfo) == 1112);
static_assert(offsetof(VideoIdentChannelInfo, q_render_writer_or_live_reader) == 552);
static_assert(offsetof(VideoIdentChannelInfo, m_padding) == 1104);

// The frame description keeps its own copy rule (m_padding 0 in copies), so it is not copied
// as bytes: store_video_meta and load_video_meta move its fields. Its layout is still the slot's.
static_assert(std::is_standard_layout_v<VideoDataMeta>);
static_assert(sizeof(VideoDataMeta) == kVideoMetaSize);
static_assert(offsetof(VideoDataMeta, m_width) == 0);
static_assert(offsetof(VideoDataMeta, m_height) == 4);
static_assert(offsetof(VideoDataMeta, m_pixel_u8_count) == 8);
static_assert(offsetof(VideoDataMeta, m_rotation) == 12);
static_assert(offsetof(VideoDataMeta, m_is_rgba) == 16);
static_assert(offsetof(VideoDataMeta, m_padding) == 24);

// Header words are reached through std::atomic_ref on the mapping, never through a lock.
static_assert(std::atomic_ref<std::uint8_t>::is_always_lock_free);
static_assert(std::atomic_ref<std::uint64_t>::is_always_lock_free);
static_assert(std::atomic_ref<std::int64_t>::is_always_lock_free);
static_assert(std::atomic_ref<std::uint64_t>::required_alignment <= 8);
static_assert(std::atomic_ref<std::int64_t>::required_alignment <= 8);

}  // namespace vudo_shared_memory
