#pragma once
// The two side channels of one video source, 32 slots each, on the slot protocol of every
// channel: the engine announces the video writer to read (VideoMemoryNecessaryInfo) and each
// renderer reports the writer it reads with the time of the report
// (CurrentRenderReadingReaderInfoWithTime). The slot sizes and the descriptor of a side channel
// are the layout's (568- and 576-byte slots in CurrentChannelLayout). The engine ends create both
// segments and remove their names when they go; the renderer ends open them. A read gets the
// newest record published, however old.

#include <string_view>

#include "vudo_shared_memory/generic_shared_data_inner.hpp"

namespace vudo_shared_memory {

inline constexpr std::uint64_t kQuantizationSlotCount = 32;

// One end of a side channel: the channel core and the channel's descriptor.
template <class Layout = CurrentChannelLayout>
class BasicQuantizationEndpoint {
  public:
    using SideChannelInfo = typename Layout::SideChannelInfo;

    BasicQuantizationEndpoint(BasicQuantizationEndpoint&&) = default;
    BasicQuantizationEndpoint& operator=(BasicQuantizationEndpoint&&) = default;
    ~BasicQuantizationEndpoint();

    const SideChannelInfo& necessary_info() const { return m_info; }
    const GenericSharedDataInner& inner() const { return m_inner; }

  protected:
    // Creates the segment of a new descriptor, or opens the one of `opened`.
    static CrateResult<BasicQuantizationEndpoint> make(std::string_view type_name,
                                                       std::uint64_t each_size,
                                                       const SideChannelInfo* opened,
                                                       SharedMemoryClock clock);
    CrateResult<void> write_record(std::span<const std::uint8_t> bytes) const;
    // Copies the newest record's bytes into `out`.
    CrateResult<void> read_record(std::string_view record_type_name,
                                  std::span<std::uint8_t> out) const;

  private:
    BasicQuantizationEndpoint(std::string_view type_name, GenericSharedDataInner inner,
                              const SideChannelInfo& info)
        : m_type_name(type_name), m_inner(std::move(inner)), m_info(info) {}

    std::string_view m_type_name;
    GenericSharedDataInner m_inner;
    SideChannelInfo m_info;
};

// Engine side, engine to renderer.
template <class Layout = CurrentChannelLayout>
class BasicQuantizationSharedEngineWritingWriter : public BasicQuantizationEndpoint<Layout> {
  public:
    static CrateResult<BasicQuantizationSharedEngineWritingWriter>
    create_vidoz_writer_to_render_necessary(
        SharedMemoryClock clock = &SharedMemoryClockMethod::monotonic_seconds);
    CrateResult<void> write_vidoz_writer_video_necessary_info(
        const VideoMemoryNecessaryInfo& record) const;

  private:
    explicit BasicQuantizationSharedEngineWritingWriter(BasicQuantizationEndpoint<Layout> end)
        : BasicQuantizationEndpoint<Layout>(std::move(end)) {}
};

// Renderer side, engine to renderer.
template <class Layout = CurrentChannelLayout>
class BasicQuantizationSharedRenderWritingReader : public BasicQuantizationEndpoint<Layout> {
  public:
    static CrateResult<BasicQuantizationSharedRenderWritingReader>
    create_render_reader_from_vidoz_necessary(
        const typename Layout::SideChannelInfo& info,
        SharedMemoryClock clock = &SharedMemoryClockMethod::monotonic_seconds);
    CrateResult<VideoMemoryNecessaryInfo> read_vidoz_writer_video_necessary_info() const;

  private:
    explicit BasicQuantizationSharedRenderWritingReader(BasicQuantizationEndpoint<Layout> end)
        : BasicQuantizationEndpoint<Layout>(std::move(end)) {}
};

// Renderer side, renderer to engine.
template <class Layout = CurrentChannelLayout>
class BasicQuantizationSharedRenderReadingWriter : public BasicQuantizationEndpoint<Layout> {
  public:
    static CrateResult<BasicQuantizationSharedRenderReadingWriter>
    create_render_writer_to_vidoz_necessary(
        const typename Layout::SideChannelInfo& info,
        SharedMemoryClock clock = &SharedMemoryClockMethod::monotonic_seconds);
    // Reports the renderer's current reader with the channel clock's time.
    CrateResult<void> write_render_reader_video_necessary_info_with_time(
        const VideoMemoryNecessaryInfo& record) const;

  private:
    explicit BasicQuantizationSharedRenderReadingWriter(BasicQuantizationEndpoint<Layout> end)
        : BasicQuantizationEndpoint<Layout>(std::move(end)) {}
};

// Engine side, renderer to engine.
template <class Layout = CurrentChannelLayout>
class BasicQuantizationSharedEngineReadingReader : public BasicQuantizationEndpoint<Layout> {
  public:
    static CrateResult<BasicQuantizationSharedEngineReadingReader>
    create_vidoz_reader_from_render_necessary(
        SharedMemoryClock clock = &SharedMemoryClockMethod::monotonic_seconds);
    CrateResult<CurrentRenderReadingReaderInfoWithTime>
    read_render_reader_video_necessary_info_with_time() const;

  private:
    explicit BasicQuantizationSharedEngineReadingReader(BasicQuantizationEndpoint<Layout> end)
        : BasicQuantizationEndpoint<Layout>(std::move(end)) {}
};

using QuantizationEndpoint = BasicQuantizationEndpoint<>;
using QuantizationSharedEngineWritingWriter = BasicQuantizationSharedEngineWritingWriter<>;
using QuantizationSharedRenderWritingReader = BasicQuantizationSharedRenderWritingReader<>;
using QuantizationSharedRenderReadingWriter = BasicQuantizationSharedRenderReadingWriter<>;
using QuantizationSharedEngineReadingReader = BasicQuantizationSharedEngineReadingReader<>;

extern template class BasicQuantizationEndpoint<CurrentChannelLayout>;
extern template class BasicQuantizationSharedEngineWritingWriter<CurrentChannelLayout>;
extern template class BasicQuantizationSharedRenderWritingReader<CurrentChannelLayout>;
extern template class BasicQuantizationSharedRenderReadingWriter<CurrentChannelLayout>;
extern template class BasicQuantizationSharedEngineReadingReader<CurrentChannelLayout>;

}  // namespace vudo_shared_memory
