#include "vudo_shared_memory/quantization_shared_data.hpp"

#include <cstring>

#include "vizuzaror_base/logging/log_macros.hpp"
#include "vizuzaror_base/values/base_string.hpp"

namespace vudo_shared_memory {

namespace {

using vizuzaror_base::BaseString0Method;

constexpr std::uint64_t kEngineToRenderSlot = sizeof(VideoMemoryNecessaryInfo);
constexpr std::uint64_t kRenderToEngineSlot = sizeof(CurrentRenderReadingReaderInfoWithTime);
static_assert(kEngineToRenderSlot % 8 == 0 && kRenderToEngineSlot % 8 == 0);

constexpr std::string_view kEngineWritingWriter =
    "crate_vudo_component_shared_memory::common::quantization_shared_data::"
    "QuantizationSharedEngineWritingWriter";
constexpr std::string_view kRenderWritingReader =
    "crate_vudo_component_shared_memory::common::quantization_shared_data::"
    "QuantizationSharedRenderWritingReader";
constexpr std::string_view kRenderReadingWriter =
    "crate_vudo_component_shared_memory::common::quantization_shared_data::"
    "QuantizationSharedRenderReadingWriter";
constexpr std::string_view kEngineReadingReader =
    "crate_vudo_component_shared_memory::common::quantization_shared_data::"
    "QuantizationSharedEngineReadingReader";
constexpr std::string_view kVideoInfoType =
    "crate_vudo_component_shared_memory::common::shared_memory_layout::VideoMemoryNecessaryInfo";
constexpr std::string_view kReportType =
    "crate_vudo_component_shared_memory::common::shared_memory_layout::"
    "CurrentRenderReadingReaderInfoWithTime";

template <class End>
CrateResult<End> wrap(CrateResult<QuantizationEndpoint> end, End (*make)(QuantizationEndpoint)) {
    if (!end) return std::unexpected(std::move(end).error());
    return make(*std::move(end));
}

}  // namespace

QuantizationEndpoint::~QuantizationEndpoint() {
    if (!m_inner.memory_map_data().holds()) return;
    VIZ_LOG_INFO("{} drop, {}", BaseString0Method::s_p_0_last_type(m_type_name),
                 m_info.debug_text(true));
}

CrateResult<QuantizationEndpoint> QuantizationEndpoint::make(
    std::string_view type_name, std::uint64_t each_size,
    const QuantizationMemoryNecessaryInfo* opened, SharedMemoryClock clock) {
    QuantizationMemoryNecessaryInfo info;
    if (opened) {
        info = *opened;
    } else {
        info.m_shared_necessary_info =
            SharedMemoryNecessaryInfo::from_paralleled(kQuantizationSlotCount, each_size);
    }
    info.m_padding = 0;
    auto inner = GenericSharedDataInner::from_necessary_info(
        opened == nullptr, kQuantizationSlotCount, each_size, info.m_shared_necessary_info, clock);
    if (!inner) return std::unexpected(std::move(inner).error());
    return QuantizationEndpoint(type_name, *std::move(inner), info);
}

CrateResult<void> QuantizationEndpoint::write_record(std::span<const std::uint8_t> bytes) const {
    auto index = m_inner.claim_writing_index();
    if (!index) return std::unexpected(std::move(index).error());
    std::memcpy(m_inner.data_ptr_from_index(*index), bytes.data(),
                std::min<std::uint64_t>(bytes.size(), m_inner.each_size()));
    m_inner.finish_writing_index(*index);
    return {};
}

CrateResult<void> QuantizationEndpoint::read_record(std::string_view record_type_name,
                                                    std::span<std::uint8_t> out) const {
    auto index = m_inner.acquire_newest_read_index(record_type_name);
    if (!index) return std::unexpected(std::move(index).error());
    std::memcpy(out.data(), m_inner.data_ptr_from_index(*index),
                std::min<std::uint64_t>(out.size(), m_inner.each_size()));
    (void)m_inner.release_read_index(*index);
    return {};
}

CrateResult<QuantizationSharedEngineWritingWriter>
QuantizationSharedEngineWritingWriter::create_vidoz_writer_to_render_necessary(
    SharedMemoryClock clock) {
    return wrap<QuantizationSharedEngineWritingWriter>(
        make(kEngineWritingWriter, kEngineToRenderSlot, nullptr, clock),
        [](QuantizationEndpoint end) {
            return QuantizationSharedEngineWritingWriter(std::move(end));
        });
}

CrateResult<void> QuantizationSharedEngineWritingWriter::write_vidoz_writer_video_necessary_info(
    const VideoMemoryNecessaryInfo& record) const {
    return write_record(to_record_bytes(cleared_video_info(record)));
}

CrateResult<QuantizationSharedRenderWritingReader>
QuantizationSharedRenderWritingReader::create_render_reader_from_vidoz_necessary(
    const QuantizationMemoryNecessaryInfo& info, SharedMemoryClock clock) {
    return wrap<QuantizationSharedRenderWritingReader>(
        make(kRenderWritingReader, kEngineToRenderSlot, &info, clock),
        [](QuantizationEndpoint end) {
            return QuantizationSharedRenderWritingReader(std::move(end));
        });
}

CrateResult<VideoMemoryNecessaryInfo>
QuantizationSharedRenderWritingReader::read_vidoz_writer_video_necessary_info() const {
    std::array<std::uint8_t, sizeof(VideoMemoryNecessaryInfo)> bytes{};
    if (auto read = read_record(kVideoInfoType, bytes); !read)
        return std::unexpected(std::move(read).error());
    return cleared_video_info(*from_record_bytes<VideoMemoryNecessaryInfo>(bytes));
}

CrateResult<QuantizationSharedRenderReadingWriter>
QuantizationSharedRenderReadingWriter::create_render_writer_to_vidoz_necessary(
    const QuantizationMemoryNecessaryInfo& info, SharedMemoryClock clock) {
    return wrap<QuantizationSharedRenderReadingWriter>(
        make(kRenderReadingWriter, kRenderToEngineSlot, &info, clock),
        [](QuantizationEndpoint end) {
            return QuantizationSharedRenderReadingWriter(std::move(end));
        });
}

CrateResult<void>
QuantizationSharedRenderReadingWriter::write_render_reader_video_necessary_info_with_time(
    const VideoMemoryNecessaryInfo& record) const {
    return write_record(to_record_bytes(
        CurrentRenderReadingReaderInfoWithTime::from_current_render_reading_reader_info(
            record, inner().now())));
}

CrateResult<QuantizationSharedEngineReadingReader>
QuantizationSharedEngineReadingReader::create_vidoz_reader_from_render_necessary(
    SharedMemoryClock clock) {
    return wrap<QuantizationSharedEngineReadingReader>(
        make(kEngineReadingReader, kRenderToEngineSlot, nullptr, clock),
        [](QuantizationEndpoint end) {
            return QuantizationSharedEngineReadingReader(std::move(end));
        });
}

CrateResult<CurrentRenderReadingReaderInfoWithTime>
QuantizationSharedEngineReadingReader::read_render_reader_video_necessary_info_with_time() const {
    std::array<std::uint8_t, sizeof(CurrentRenderReadingReaderInfoWithTime)> bytes{};
    if (auto read = read_record(kReportType, bytes); !read)
        return std::unexpected(std::move(read).error());
    auto report = *from_record_bytes<CurrentRenderReadingReaderInfoWithTime>(bytes);
    report.m_info = cleared_video_info(report.m_info);
    return report;
}

}  // namespace vudo_shared_memory
