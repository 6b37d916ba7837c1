#pragma once
// The video frame channel: one segment of four slots, each a frame description and the frame
// bytes. The writer creates the segment for one frame geometry and never waits; a reader in any
// process opens it from the writer's VideoMemoryNecessaryInfo and copies the newest complete
// frame. A reader that wants a frame in place hands a look to generic_read_data, which picks and
// marks the newest slot (acquire_newest_read_index), gives the look its frame (slot_frame_view)
// and releases the mark (release_read_index) on every path; the slot stays unwritten for as long
// as the mark is held (up to six seconds). The frame description is the layout's
// (CurrentChannelLayout's 32 bytes unless another layout is named).

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "vudo_shared_memory/generic_shared_data_inner.hpp"

namespace vudo_shared_memory {

// One copied frame.
template <class Meta>
struct BasicVideoDataWithMeta {
    std::vector<std::uint8_t> m_data;
    Meta m_meta;

    // "VideoDataDebugWithMeta" with the byte count and the meta, never the bytes.
    std::string debug_text(bool pretty) const;
};

// A frame inside the mapping: its description and its bytes.
template <class Meta>
struct BasicVideoFrameView {
    Meta m_meta;
    std::span<const std::uint8_t> m_data;
};

template <class Layout = CurrentChannelLayout>
class BasicVideoSharedDataWriter {
  public:
    using Meta = typename Layout::Meta;

    // Creates a new segment for the geometry of `info` and names it in `info`.
    static CrateResult<BasicVideoSharedDataWriter> create_writer(
        VideoMemoryNecessaryInfo& info, const typename Layout::Ident& ident,
        SharedMemoryClock clock = &SharedMemoryClockMethod::monotonic_seconds);
    BasicVideoSharedDataWriter(BasicVideoSharedDataWriter&&) = default;
    BasicVideoSharedDataWriter& operator=(BasicVideoSharedDataWriter&&) = default;
    ~BasicVideoSharedDataWriter();

    // Writes the frame of `meta` (at least its frame bytes at `bytes`) into a free slot and
    // publishes it; the frame is dropped when none is free.
    CrateResult<void> write_memory_data(const std::uint8_t* bytes, const Meta& meta) const;

    const GenericSharedDataInner& inner() const { return m_inner; }
    const VideoMemoryNecessaryInfo& necessary_info() const { return m_info; }

  private:
    BasicVideoSharedDataWriter(GenericSharedDataInner inner, const VideoMemoryNecessaryInfo& info)
        : m_inner(std::move(inner)), m_info(info) {}

    GenericSharedDataInner m_inner;
    VideoMemoryNecessaryInfo m_info;
};

template <class Layout = CurrentChannelLayout>
class BasicVideoSharedDataReader {
  public:
    using Meta = typename Layout::Meta;
    using FrameView = BasicVideoFrameView<Meta>;
    using DataWithMeta = BasicVideoDataWithMeta<Meta>;

    // Opens the segment that a writer described; the geometry is checked against the segment.
    static CrateResult<BasicVideoSharedDataReader> create_reader(
        const VideoMemoryNecessaryInfo& info, const typename Layout::Ident& ident,
        SharedMemoryClock clock = &SharedMemoryClockMethod::monotonic_seconds);
    // A reader on a writer's own mapping, for the writing process's read-back.
    static BasicVideoSharedDataReader from_writer(const BasicVideoSharedDataWriter<Layout>& writer);
    BasicVideoSharedDataReader(BasicVideoSharedDataReader&&) = default;
    BasicVideoSharedDataReader& operator=(BasicVideoSharedDataReader&&) = default;
    ~BasicVideoSharedDataReader();

    // A copy of the newest complete frame.
    CrateResult<DataWithMeta> read_memory_video_data_with_meta() const;
    // The newest frame in place; its bytes may be overwritten once this returns.
    CrateResult<FrameView> read_memory_video_data_quick() const;
    // The newest frame copied into `out`, whose buffer is reused between reads.
    CrateResult<void> read_memory_video_data_into(DataWithMeta& out) const;

    // The newest frame in place: `look` (a const FrameView& to a CrateResult) sees the frame
    // while its slot is marked, and the mark is released whatever the look answered or threw. A
    // failed pick or a slot whose description claims more than it holds never reaches the look;
    // a failed release replaces the look's outcome. `result_type` names the read's result in the
    // "write data not init: " error.
    template <class Look>
    std::invoke_result_t<Look&, const FrameView&> generic_read_data(std::string_view result_type,
                                                                    Look&& look) const {
        auto index = acquire_newest_read_index(result_type);
        if (!index) return std::unexpected(std::move(index).error());
        std::invoke_result_t<Look&, const FrameView&> outcome;
        if (auto view = slot_frame_view(*index); !view) {
            outcome = std::unexpected(std::move(view).error());
        } else {
            try {
                outcome = look(*view);
            } catch (...) {
                (void)release_read_index(*index);
                throw;
            }
        }
        auto released = release_read_index(*index);
        if (!released) return std::unexpected(std::move(released).error().str_back(VIZ_POS()));
        return outcome;
    }
    template <class Look>
    std::invoke_result_t<Look&, const FrameView&> generic_read_data(Look&& look) const {
        return generic_read_data(Layout::kFrameTypeName, std::forward<Look>(look));
    }

    // The steps of a read in place.
    CrateResult<std::uint64_t> acquire_newest_read_index(
        std::string_view result_type = Layout::kFrameTypeName) const;
    // The frame of a marked slot; "slot meta size error: " when its description claims more
    // bytes than the slot holds.
    CrateResult<FrameView> slot_frame_view(std::uint64_t index) const;
    CrateResult<bool> release_read_index(std::uint64_t index) const;

    const GenericSharedDataInner& inner() const { return m_inner; }
    const VideoMemoryNecessaryInfo& necessary_info() const { return m_info; }

  private:
    BasicVideoSharedDataReader(GenericSharedDataInner inner, const VideoMemoryNecessaryInfo& info)
        : m_inner(std::move(inner)), m_info(info) {}

    GenericSharedDataInner m_inner;
    VideoMemoryNecessaryInfo m_info;
};

using VideoDataWithMeta = BasicVideoDataWithMeta<VideoDataMeta>;
using VideoFrameView = BasicVideoFrameView<VideoDataMeta>;
using VideoSharedDataWriter = BasicVideoSharedDataWriter<>;
using VideoSharedDataReader = BasicVideoSharedDataReader<>;

extern template struct BasicVideoDataWithMeta<VideoDataMeta>;
extern template class BasicVideoSharedDataWriter<CurrentChannelLayout>;
extern template class BasicVideoSharedDataReader<CurrentChannelLayout>;

}  // namespace vudo_shared_memory
