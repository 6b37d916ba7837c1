#pragma once
// The reading side of one video source's channel (in the records of a layout, the current one
// unless another is named): a render view opens the renderer ends of the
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

template <class Layout = CurrentChannelLayout>
class BasicVideoIdentMemoryChannelRenderView {
  public:
    using ReaderInfo = typename Layout::ReaderInfo;
    using Reader = BasicVideoSharedDataReader<Layout>;

    // Opens both side channels that the reader information describes; the information is
    // checked first, so bytes of another form open nothing.
    static CrateResult<BasicVideoIdentMemoryChannelRenderView> create_from_reader_info(
        const ReaderInfo& info,
        SharedMemoryClock clock = &SharedMemoryClockMethod::monotonic_seconds);
    BasicVideoIdentMemoryChannelRenderView(BasicVideoIdentMemoryChannelRenderView&&) = default;
    BasicVideoIdentMemoryChannelRenderView& operator=(BasicVideoIdentMemoryChannelRenderView&&) =
        delete;
    ~BasicVideoIdentMemoryChannelRenderView();

    // The reader on the engine's newest announced writer: kept while the announcement's slots
    // are not larger (in a layout that follows every announcement: while it names the same
    // segment), else replaced and reported to the engine.
    CrateResult<std::shared_ptr<const Reader>> read_video_data_via_reader();
    std::string debug_message() const;

    const ReaderInfo& reader_info() const { return m_info; }
    bool has_reader() const { return m_reader != nullptr; }

  private:
    BasicVideoIdentMemoryChannelRenderView(
        ReaderInfo info, BasicQuantizationSharedRenderReadingWriter<Layout> to_engine,
        BasicQuantizationSharedRenderWritingReader<Layout> from_engine, SharedMemoryClock clock);

    ReaderInfo m_info;
    BasicQuantizationSharedRenderReadingWriter<Layout> m_to_engine;
    BasicQuantizationSharedRenderWritingReader<Layout> m_from_engine;
    std::shared_ptr<const Reader> m_reader;
    SharedMemoryClock m_clock;
};

using VideoIdentMemoryChannelRenderView = BasicVideoIdentMemoryChannelRenderView<>;
extern template class BasicVideoIdentMemoryChannelRenderView<CurrentChannelLayout>;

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
