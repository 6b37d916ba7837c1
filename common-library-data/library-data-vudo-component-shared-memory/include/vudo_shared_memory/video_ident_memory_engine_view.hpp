#pragma once
// The engine side of one video source's channel: the engine view owns the source's two side
// channels and its frame writers, keyed by slot size. Each frame goes into the largest writer
// when it fits; a larger frame makes a new, larger writer, which is announced to the renderers.
// Before each write the view reads the newest renderer report and drops the smaller writers
// that no renderer has reported reading for more than six seconds. The engine table holds one
// view per identifier; the table and every view sit behind their own asynchronous locks.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>

#include "vizuzaror_base/async/async_rw_lock.hpp"
#include "vizuzaror_base/async/task.hpp"
#include "vudo_shared_memory/quantization_shared_data.hpp"
#include "vudo_shared_memory/trait_debug_info.hpp"
#include "vudo_shared_memory/video_shared_data.hpp"

namespace vudo_shared_memory {

// One frame writer of a view and the last time, on the channel clock, a renderer said it read it.
struct VideoWriterEntry {
    std::int64_t m_last_read_sec;
    VideoSharedDataWriter m_writer;
};

// The slot size a frame of `meta` needs: size_bus_fixed(32 + width x height x bytes per pixel).
std::uint64_t video_slot_size_key(const VideoDataMeta& meta);

class VideoIdentMemoryChannelEngineView {
  public:
    static constexpr std::string_view kFullTypeName =
        "crate_vudo_component_shared_memory::common::video_ident_memory_view::"
        "VideoIdentMemoryChannelEngineView";

    // Creates both side channels; no frame writer exists until the first frame.
    static CrateResult<VideoIdentMemoryChannelEngineView> create_from_proto_ident(
        ProtoSharedMemoryIdent ident,
        SharedMemoryClock clock = &SharedMemoryClockMethod::monotonic_seconds);
    VideoIdentMemoryChannelEngineView(VideoIdentMemoryChannelEngineView&&) = default;
    VideoIdentMemoryChannelEngineView& operator=(VideoIdentMemoryChannelEngineView&&) = delete;
    ~VideoIdentMemoryChannelEngineView();

    // The descriptor of both side channels, as the reader information carries it.
    VideoIdentChannelInfo generate_channel_info() const;
    // Prunes idle writers, then writes the frame (at least width x height x bytes per pixel of
    // `bytes`), growing and announcing a writer when the frame does not fit the largest one.
    CrateResult<void> write_memory_video_data_via_update(const VideoDataMeta& meta,
                                                         std::span<const std::uint8_t> bytes);
    // A copy of the newest frame of the largest writer.
    CrateResult<VideoDataWithMeta> read_memory_video_data_last_with_meta() const;
    std::string debug_message() const;

    const ProtoSharedMemoryIdent& ident() const { return m_ident; }
    const std::map<std::uint64_t, VideoWriterEntry>& writer_table() const { return m_writers; }
    // False from a new writer's creation until its announcement has been written.
    bool newest_announced() const { return m_newest_announced; }
    const QuantizationSharedEngineWritingWriter& engine_writing_writer() const {
        return m_to_render;
    }

  private:
    VideoIdentMemoryChannelEngineView(ProtoSharedMemoryIdent ident,
                                      QuantizationSharedEngineWritingWriter to_render,
                                      QuantizationSharedEngineReadingReader from_render,
                                      SharedMemoryClock clock);
    // Raises the reported writer's last-read time and drops the idle smaller writers; a report
    // that cannot be read goes to the throttled printer, whose own failure is the result.
    CrateResult<void> remove_idle_writer_from_render_reader();
    CrateResult<void> announce_newest_writer();

    ProtoSharedMemoryIdent m_ident;
    QuantizationSharedEngineWritingWriter m_to_render;
    QuantizationSharedEngineReadingReader m_from_render;
    std::map<std::uint64_t, VideoWriterEntry> m_writers;
    SharedMemoryClock m_clock;
    bool m_newest_announced = true;
};

// The engine process's table of views by identifier, keyed by the identifier's key
// (ident_key.hpp). Copies share one table.
class VideoIdentMemoryManagerEngineView {
  public:
    using ViewHandle =
        std::shared_ptr<vizuzaror_base::AsyncRwLock<VideoIdentMemoryChannelEngineView>>;
    struct ViewEntry {
        ProtoSharedMemoryIdent m_ident;
        ViewHandle m_view;
    };
    using ViewMap = std::map<std::string, ViewEntry, std::less<>>;

    explicit VideoIdentMemoryManagerEngineView(
        SharedMemoryClock clock = &SharedMemoryClockMethod::monotonic_seconds);

    // The identifier's reader information: NewReaderNecessaryInfo when this call made its view,
    // AlreadyExistInfo otherwise. Holds the table's write lock throughout.
    vizuzaror_base::Task<CrateResult<ReaderAllocEitherDataResult>> alloc_memory_writer_with_ident(
        ProtoSharedMemoryIdent ident) const;
    // One frame into the view of the encoded identifier: looked up by the bytes themselves when
    // they are its key, else decoded (a failed decode is the error) and looked up by its key.
    // Nothing when the bytes were the key, else the key the view was found under.
    vizuzaror_base::Task<CrateResult<std::optional<std::string>>>
    write_memory_video_data_with_encoded_ident(std::span<const std::uint8_t> encoded,
                                               VideoDataMeta meta,
                                               std::span<const std::uint8_t> bytes) const;
    vizuzaror_base::Task<CrateResult<VideoDataWithMeta>> read_video_data_with_meta_from_ident_last(
        ProtoSharedMemoryIdent ident) const;
    vizuzaror_base::Task<std::set<ProtoSharedMemoryIdent>> proto_ident_set() const;
    // Takes the identifier's view out of the table; it goes when its last user lets it go.
    vizuzaror_base::Task<void> remove_memory_writer_with_ident(ProtoSharedMemoryIdent ident) const;

  private:
    // The identifier's view under the table's read lock, or nothing.
    vizuzaror_base::Task<ViewHandle> find_view(ProtoSharedMemoryIdent ident) const;

    SharedMemoryClock m_clock;
    std::shared_ptr<vizuzaror_base::AsyncRwLock<ViewMap>> m_table;
};

}  // namespace vudo_shared_memory
