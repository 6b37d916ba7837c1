#pragma once
// The reading side of one video source's channel: a render view opens the renderer ends of the
// source's two side channels from the reader information the engine handed out, follows the
// frame writer the engine announces, keeps one reader on it and reports each new reader back to
// the engine. The caller copies frames through that reader. A reading process keeps its views
// in a table by reader information, which its holder serialises; each view has its own lock.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vizuzaror_base/async/async_rw_lock.hpp"
#include "vudo_shared_memory/quantization_shared_data.hpp"
#include "vudo_shared_memory/video_shared_data.hpp"

namespace vudo_shared_memory {

class VideoIdentMemoryChannelRenderView {
  public:
    // Opens both side channels that the reader information describes; the information is
    // checked first, so bytes of another form open nothing.
    static CrateResult<VideoIdentMemoryChannelRenderView> create_from_reader_info(
        const ProtoReaderNecessaryInfo& info,
        SharedMemoryClock clock = &SharedMemoryClockMethod::monotonic_seconds);
    VideoIdentMemoryChannelRenderView(VideoIdentMemoryChannelRenderView&&) = default;
    VideoIdentMemoryChannelRenderView& operator=(VideoIdentMemoryChannelRenderView&&) = delete;
    ~VideoIdentMemoryChannelRenderView();

    // The reader on the engine's newest announced writer: kept while the announcement's slots
    // are not larger, else replaced and reported to the engine.
    CrateResult<std::shared_ptr<const VideoSharedDataReader>> read_video_data_via_reader();
    std::string debug_message() const;

    const ProtoReaderNecessaryInfo& reader_info() const { return m_info; }
    bool has_reader() const { return m_reader != nullptr; }

  private:
    VideoIdentMemoryChannelRenderView(ProtoReaderNecessaryInfo info,
                                      QuantizationSharedRenderReadingWriter to_engine,
                                      QuantizationSharedRenderWritingReader from_engine,
                                      SharedMemoryClock clock);

    ProtoReaderNecessaryInfo m_info;
    QuantizationSharedRenderReadingWriter m_to_engine;
    QuantizationSharedRenderWritingReader m_from_engine;
    std::shared_ptr<const VideoSharedDataReader> m_reader;
    SharedMemoryClock m_clock;
};

class VideoIdentMemoryManagerRenderView {
  public:
    using ViewHandle =
        std::shared_ptr<vizuzaror_base::AsyncRwLock<VideoIdentMemoryChannelRenderView>>;

    explicit VideoIdentMemoryManagerRenderView(
        SharedMemoryClock clock = &SharedMemoryClockMethod::monotonic_seconds)
        : m_clock(clock) {}

    // The view of exactly this reader information, made on first use.
    CrateResult<ViewHandle> alloc_or_get_memory_ident_reader(const ProtoReaderNecessaryInfo& info);
    // Every view whose reader information carries `ident`, whatever its descriptor, in key order.
    std::vector<ViewHandle> remove_memory_ident_reader(const ProtoSharedMemoryIdent& ident);
    std::vector<ViewHandle> value_reader_collection() const;

  private:
    SharedMemoryClock m_clock;
    std::map<ProtoReaderNecessaryInfo, ViewHandle> m_views;
};

}  // namespace vudo_shared_memory
