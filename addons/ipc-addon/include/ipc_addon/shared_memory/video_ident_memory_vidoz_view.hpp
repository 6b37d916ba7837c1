#pragma once
// The writer side of the earlier channel. A channel (one identifier) holds its two side channels
// and its frame writers, numbered in the order they were made: the first frame makes writer 1,
// and a frame of another width, height or bytes per pixel makes the next one, which is announced
// to the renderers. Frames go into the newest writer; snapshots read it. Before each frame the
// channel reads the newest renderer report and drops the older writers that no renderer has
// reported reading for more than six seconds, so a changing frame size does not pile up
// segments. A report that cannot be read (no renderer yet) goes to the limited error log.
// The manager is the table from identifier to channel, behind its own lock, each channel behind
// its own; table before channel.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "ipc_addon/shared_memory/earlier_channel.hpp"
#include "vizuzaror_base/async/async_rw_lock.hpp"
#include "vizuzaror_base/async/task.hpp"

namespace ipc_addon {

struct VidozWriterEntry {
    VideoDataMeta m_geometry;
    std::int64_t m_last_read_sec;
    VideoSharedDataWriter m_writer;
};

class VideoIdentMemoryChannelVidozView {
  public:
    // Creates both side channels; the frame segment follows at the first write.
    static CrateResult<VideoIdentMemoryChannelVidozView> create_from_proto_ident(
        IpcSharedMemoryIdent ident);
    VideoIdentMemoryChannelVidozView(VideoIdentMemoryChannelVidozView&&) = default;
    VideoIdentMemoryChannelVidozView& operator=(VideoIdentMemoryChannelVidozView&&) = delete;

    // The 6256-byte descriptor of both side channels.
    EarlierChannelInfo generate_channel_info() const;
    // Copies meta's frame bytes from `pixels` into the newest writer, making and announcing a
    // new one when the geometry changed.
    CrateResult<void> write_memory_video_data_via_update(const std::uint8_t* pixels,
                                                         const VideoDataMeta& meta);
    // A reader on the newest writer's mapping, or " is empty" before the first frame.
    CrateResult<VideoSharedDataReader> newest_writer_reader() const;

    const std::map<std::uint64_t, VidozWriterEntry>& writer_table() const { return m_writers; }

  private:
    VideoIdentMemoryChannelVidozView(
        IpcSharedMemoryIdent ident,
        vudo_shared_memory::BasicQuantizationSharedEngineWritingWriter<EarlierChannelLayout>
            to_render,
        vudo_shared_memory::BasicQuantizationSharedEngineReadingReader<EarlierChannelLayout>
            from_render);
    void remove_idle_writer_from_render_reader();

    IpcSharedMemoryIdent m_ident;
    vudo_shared_memory::BasicQuantizationSharedEngineWritingWriter<EarlierChannelLayout>
        m_to_render;
    vudo_shared_memory::BasicQuantizationSharedEngineReadingReader<EarlierChannelLayout>
        m_from_render;
    std::map<std::uint64_t, VidozWriterEntry> m_writers;
    std::uint64_t m_next_number = 1;
    bool m_newest_announced = true;
};

class VideoIdentMemoryManagerVidozView {
  public:
    using ChannelHandle =
        std::shared_ptr<vizuzaror_base::AsyncRwLock<VideoIdentMemoryChannelVidozView>>;
    using ChannelMap = std::map<IpcSharedMemoryIdent, ChannelHandle>;

    VideoIdentMemoryManagerVidozView();

    // NewReaderNecessaryInfo for a new identifier (its channel made now), AlreadyExist with the
    // channel's current descriptor otherwise; under the table's write lock throughout.
    vizuzaror_base::Task<CrateResult<SharedMemoryAllocResult>> alloc_memory_writer_with_ident(
        IpcSharedMemoryIdent ident) const;
    // Drops the table's reference; an unknown identifier is no error.
    vizuzaror_base::Task<void> remove_memory_writer_with_ident(IpcSharedMemoryIdent ident) const;
    vizuzaror_base::Task<CrateResult<void>> write_memory_video_data_with_proto_ident(
        IpcSharedMemoryIdent ident, const std::uint8_t* pixels, VideoDataMeta meta) const;
    // The identifier's channel, or "proto ident empty: ".
    vizuzaror_base::Task<CrateResult<ChannelHandle>> channel_of(IpcSharedMemoryIdent ident) const;
    vizuzaror_base::Task<std::vector<IpcSharedMemoryIdent>> proto_ident_set() const;

  private:
    std::shared_ptr<vizuzaror_base::AsyncRwLock<ChannelMap>> m_table;
};

}  // namespace ipc_addon
