#pragma once
// The two side channels of one video source, 32 slots each, on the slot protocol of every
// channel: the engine announces the video writer to read (VideoMemoryNecessaryInfo, 568-byte
// slots) and each renderer reports the writer it reads with the time of the report
// (CurrentRenderReadingReaderInfoWithTime, 576-byte slots). The engine ends create both segments
// and remove their names when they go; the renderer ends open them. A read gets the newest record
// published, however old.

#include <string_view>

#include "vudo_shared_memory/generic_shared_data_inner.hpp"

namespace vudo_shared_memory {

inline constexpr std::uint64_t kQuantizationSlotCount = 32;

// One end of a side channel: the channel core and the channel's descriptor.
class QuantizationEndpoint {
  public:
    QuantizationEndpoint(QuantizationEndpoint&&) = default;
    QuantizationEndpoint& operator=(QuantizationEndpoint&&) = default;
    ~QuantizationEndpoint();

    const QuantizationMemoryNecessaryInfo& necessary_info() const { return m_info; }
    const GenericSharedDataInner& inner() const { return m_inner; }

  protected:
    // Creates the segment of a new descriptor, or opens the one of `opened`.
    static CrateResult<QuantizationEndpoint> make(std::string_view type_name,
                                                  std::uint64_t each_size,
                                                  const QuantizationMemoryNecessaryInfo* opened,
                                                  SharedMemoryClock clock);
    CrateResult<void> write_record(std::span<const std::uint8_t> bytes) const;
    // Copies the newest record's bytes into `out`.
    CrateResult<void> read_record(std::string_view record_type_name,
                                  std::span<std::uint8_t> out) const;

  private:
    QuantizationEndpoint(std::string_view type_name, GenericSharedDataInner inner,
                         const QuantizationMemoryNecessaryInfo& info)
        : m_type_name(type_name), m_inner(std::move(inner)), m_info(info) {}

    std::string_view m_type_name;
    GenericSharedDataInner m_inner;
    QuantizationMemoryNecessaryInfo m_info;
};

// Engine side, engine to renderer.
class QuantizationSharedEngineWritingWriter : public QuantizationEndpoint {
  public:
    static CrateResult<QuantizationSharedEngineWritingWriter>
    create_vidoz_writer_to_render_necessary(
        SharedMemoryClock clock = &SharedMemoryClockMethod::monotonic_seconds);
    CrateResult<void> write_vidoz_writer_video_necessary_info(
        const VideoMemoryNecessaryInfo& record) const;

  private:
    explicit QuantizationSharedEngineWritingWriter(QuantizationEndpoint end)
        : QuantizationEndpoint(std::move(end)) {}
};

// Renderer side, engine to renderer.
class QuantizationSharedRenderWritingReader : public QuantizationEndpoint {
  public:
    static CrateResult<QuantizationSharedRenderWritingReader>
    create_render_reader_from_vidoz_necessary(
        const QuantizationMemoryNecessaryInfo& info,
        SharedMemoryClock clock = &SharedMemoryClockMethod::monotonic_seconds);
    CrateResult<VideoMemoryNecessaryInfo> read_vidoz_writer_video_necessary_info() const;

  private:
    explicit QuantizationSharedRenderWritingReader(QuantizationEndpoint end)
        : QuantizationEndpoint(std::move(end)) {}
};

// Renderer side, renderer to engine.
class QuantizationSharedRenderReadingWriter : public QuantizationEndpoint {
  public:
    static CrateResult<QuantizationSharedRenderReadingWriter>
    create_render_writer_to_vidoz_necessary(
        const QuantizationMemoryNecessaryInfo& info,
        SharedMemoryClock clock = &SharedMemoryClockMethod::monotonic_seconds);
    // Reports the renderer's current reader with the channel clock's time.
    CrateResult<void> write_render_reader_video_necessary_info_with_time(
        const VideoMemoryNecessaryInfo& record) const;

  private:
    explicit QuantizationSharedRenderReadingWriter(QuantizationEndpoint end)
        : QuantizationEndpoint(std::move(end)) {}
};

// Engine side, renderer to engine.
class QuantizationSharedEngineReadingReader : public QuantizationEndpoint {
  public:
    static CrateResult<QuantizationSharedEngineReadingReader>
    create_vidoz_reader_from_render_necessary(
        SharedMemoryClock clock = &SharedMemoryClockMethod::monotonic_seconds);
    CrateResult<CurrentRenderReadingReaderInfoWithTime>
    read_render_reader_video_necessary_info_with_time() const;

  private:
    explicit QuantizationSharedEngineReadingReader(QuantizationEndpoint end)
        : QuantizationEndpoint(std::move(end)) {}
};

}  // namespace vudo_shared_memory
