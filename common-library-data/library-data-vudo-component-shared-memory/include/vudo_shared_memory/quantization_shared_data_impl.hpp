/*
 * Implements both ends of the two side channels on one common endpoint. Each factory hands make a
 * type name, a slot size and, on the renderer side, the descriptor that an engine end gives out
 * through necessary_info; make creates or opens the segment, and wrap turns the result into the
 * concrete class or passes the error on. Writes flatten a record to bytes, then claim, copy and
 * finish a slot. Reads acquire, copy and release a slot, then rebuild the record.
 */
#pragma once
// The members of the side channels for any layout. Included only by the translation units that
// instantiate a layout: this library's for the current one.

#include <algorithm>
#include <array>
#include <cstring>

#include "vizuzaror_base/logging/log_macros.hpp"
#include "vizuzaror_base/values/base_string.hpp"
#include "vudo_shared_memory/quantization_shared_data.hpp"

namespace vudo_shared_memory {

namespace quantization_detail {

// The endpoint keeps only a view of its type name, so the names passed to make need static
// storage, as these constants have.
inline constexpr std::string_view kEngineWritingWriter =
    "crate_vudo_component_shared_memory::common::quantization_shared_data::"
    "QuantizationSharedEngineWritingWriter";
inline constexpr std::string_view kRenderWritingReader =
    "crate_vudo_component_shared_memory::common::quantization_shared_data::"
    "QuantizationSharedRenderWritingReader";
inline constexpr std::string_view kRenderReadingWriter =
    "crate_vudo_component_shared_memory::common::quantization_shared_data::"
    "QuantizationSharedRenderReadingWriter";
inline constexpr std::string_view kEngineReadingReader =
    "crate_vudo_component_shared_memory::common::quantization_shared_data::"
    "QuantizationSharedEngineReadingReader";
inline constexpr std::string_view kVideoInfoType =
    "crate_vudo_component_shared_memory::common::shared_memory_layout::VideoMemoryNecessaryInfo";
inline constexpr std::string_view kReportType =
    "crate_vudo_component_shared_memory::common::shared_memory_layout::"
    "CurrentRenderReadingReaderInfoWithTime";

// The concrete constructors are private, so each factory passes a captureless lambda, which has
// the member's access, as a plain function pointer. Callers must spell out both template
// arguments, because deduction does not convert a lambda to a pointer.
template <class End, class Base>
CrateResult<End> wrap(CrateResult<Base> end, End (*make)(Base)) {
    if (!end) return std::unexpected(std::move(end).error());
    return make(*std::move(end));
}

}  // namespace quantization_detail

template <class Layout>
BasicQuantizationEndpoint<Layout>::~BasicQuantizationEndpoint() {
    // The endpoint is moved several times on its way out of a factory, and the destructor runs on
    // each source too; an end without a mapping logs nothing.
    if (!m_inner.memory_map_data().holds()) return;
    VIZ_LOG_INFO("{} drop, {}", vizuzaror_base::BaseString0Method::s_p_0_last_type(m_type_name),
                 m_info.debug_text(true));
}

template <class Layout>
CrateResult<BasicQuantizationEndpoint<Layout>> BasicQuantizationEndpoint<Layout>::make(
    std::string_view type_name, std::uint64_t each_size, const SideChannelInfo* opened,
    SharedMemoryClock clock) {
    // A received descriptor is cleared as well, so stray reserved words from another process do
    // not stay in m_info.
    const SideChannelInfo info = Layout::cleared(
        opened ? *opened : Layout::side_channel_info(kQuantizationSlotCount, each_size));
    // Slot count and slot size come from this build and not from the descriptor, so both ends must
    // be instantiated with the same Layout.
    auto inner = GenericSharedDataInner::from_necessary_info(
        opened == nullptr, kQuantizationSlotCount, each_size, info.m_shared_necessary_info, clock);
    if (!inner) return std::unexpected(std::move(inner).error());
    return BasicQuantizationEndpoint(type_name, *std::move(inner), info);
}

template <class Layout>
CrateResult<void> BasicQuantizationEndpoint<Layout>::write_record(
    std::span<const std::uint8_t> bytes) const {
    auto index = m_inner.claim_writing_index();
    if (!index) return std::unexpected(std::move(index).error());
    // The bound keeps the copy inside the slot; bytes beyond each_size are dropped.
    std::memcpy(m_inner.data_ptr_from_index(*index), bytes.data(),
                std::min<std::uint64_t>(bytes.size(), m_inner.each_size()));
    // Must follow the copy, or a reader could pick a slot that is still being filled.
    m_inner.finish_writing_index(*index);
    return {};
}

template <class Layout>
CrateResult<void> BasicQuantizationEndpoint<Layout>::read_record(
    std::string_view record_type_name, std::span<std::uint8_t> out) const {
    auto index = m_inner.acquire_newest_read_index(record_type_name);
    if (!index) return std::unexpected(std::move(index).error());
    // Copy while the slot is still held, since a writer may reuse it after the release. If the
    // slot is shorter than out, the tail keeps what the caller put there, zeros for both callers
    // here.
    std::memcpy(out.data(), m_inner.data_ptr_from_index(*index),
                std::min<std::uint64_t>(out.size(), m_inner.each_size()));
    (void)m_inner.release_read_index(*index);
    // The copy is complete by now, so the result of the release does not affect the read.
    return {};
}

template <class Layout>
CrateResult<BasicQuantizationSharedEngineWritingWriter<Layout>>
BasicQuantizationSharedEngineWritingWriter<Layout>::create_vidoz_writer_to_render_necessary(
    SharedMemoryClock clock) {
    using End = BasicQuantizationEndpoint<Layout>;
    return quantization_detail::wrap<BasicQuantizationSharedEngineWritingWriter, End>(
        End::make(quantization_detail::kEngineWritingWriter, Layout::kAnnouncementSlotSize, nullptr,
                  clock),
        [](End end) { return BasicQuantizationSharedEngineWritingWriter(std::move(end)); });
}

template <class Layout>
CrateResult<void>
BasicQuantizationSharedEngineWritingWriter<Layout>::write_vidoz_writer_video_necessary_info(
    const VideoMemoryNecessaryInfo& record) const {
    // The record leaves as raw bytes, so its reserved words are zeroed first.
    return this->write_record(to_record_bytes(cleared_video_info(record)));
}

template <class Layout>
CrateResult<BasicQuantizationSharedRenderWritingReader<Layout>>
BasicQuantizationSharedRenderWritingReader<Layout>::create_render_reader_from_vidoz_necessary(
    const typename Layout::SideChannelInfo& info, SharedMemoryClock clock) {
    using End = BasicQuantizationEndpoint<Layout>;
    // The descriptor is needed only during this call; the endpoint keeps its own cleared copy.
    return quantization_detail::wrap<BasicQuantizationSharedRenderWritingReader, End>(
        End::make(quantization_detail::kRenderWritingReader, Layout::kAnnouncementSlotSize, &info,
                  clock),
        [](End end) { return BasicQuantizationSharedRenderWritingReader(std::move(end)); });
}

template <class Layout>
CrateResult<VideoMemoryNecessaryInfo>
BasicQuantizationSharedRenderWritingReader<Layout>::read_vidoz_writer_video_necessary_info() const {
    std::array<std::uint8_t, sizeof(VideoMemoryNecessaryInfo)> bytes{};
    if (auto read = this->read_record(quantization_detail::kVideoInfoType, bytes); !read)
        return std::unexpected(std::move(read).error());
    // The array has exactly the record's size, so the conversion cannot fail and is dereferenced
    // unchecked.
    return cleared_video_info(*from_record_bytes<VideoMemoryNecessaryInfo>(bytes));
}

template <class Layout>
CrateResult<BasicQuantizationSharedRenderReadingWriter<Layout>>
BasicQuantizationSharedRenderReadingWriter<Layout>::create_render_writer_to_vidoz_necessary(
    const typename Layout::SideChannelInfo& info, SharedMemoryClock clock) {
    using End = BasicQuantizationEndpoint<Layout>;
    // The slot size must match the engine's reading end. With the 568-byte announcement size, the
    // copy would stop at min(576, 568) = 568 and lose m_unix_sec, which starts at offset 568.
    return quantization_detail::wrap<BasicQuantizationSharedRenderReadingWriter, End>(
        End::make(quantization_detail::kRenderReadingWriter, Layout::kReportSlotSize, &info, clock),
        [](End end) { return BasicQuantizationSharedRenderReadingWriter(std::move(end)); });
}

template <class Layout>
CrateResult<void> BasicQuantizationSharedRenderReadingWriter<
    Layout>::write_render_reader_video_necessary_info_with_time(const VideoMemoryNecessaryInfo&
                                                                    record) const {
    // The conversion already clears the always-0 words, so no separate clearing is needed.
    return this->write_record(to_record_bytes(
        CurrentRenderReadingReaderInfoWithTime::from_current_render_reading_reader_info(
            record, this->inner().now())));
}

template <class Layout>
CrateResult<BasicQuantizationSharedEngineReadingReader<Layout>>
BasicQuantizationSharedEngineReadingReader<Layout>::create_vidoz_reader_from_render_necessary(
    SharedMemoryClock clock) {
    using End = BasicQuantizationEndpoint<Layout>;
    // This end reads, yet it creates the segment: the null descriptor selects creation, and the
    // renderer's writer opens it later.
    return quantization_detail::wrap<BasicQuantizationSharedEngineReadingReader, End>(
        End::make(quantization_detail::kEngineReadingReader, Layout::kReportSlotSize, nullptr,
                  clock),
        [](End end) { return BasicQuantizationSharedEngineReadingReader(std::move(end)); });
}

template <class Layout>
CrateResult<CurrentRenderReadingReaderInfoWithTime> BasicQuantizationSharedEngineReadingReader<
    Layout>::read_render_reader_video_necessary_info_with_time() const {
    std::array<std::uint8_t, sizeof(CurrentRenderReadingReaderInfoWithTime)> bytes{};
    if (auto read = this->read_record(quantization_detail::kReportType, bytes); !read)
        return std::unexpected(std::move(read).error());
    auto report = *from_record_bytes<CurrentRenderReadingReaderInfoWithTime>(bytes);
    report.m_info = cleared_video_info(report.m_info);
    // m_unix_sec stays the writer's time. A report written at second 100 and read at 130 still
    // says 100, so the caller must judge its age.
    return report;
}

}  // namespace vudo_shared_memory
