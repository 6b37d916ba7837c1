#pragma once
// The frame store of one process: the engine views of its shared-memory video channels by
// identifier and their frame-rate samples. One manager per process registry, made on first use
// and kept for the life of the process, so every library of the process that carries this code
// shares it. The operations behind the plug-in's entries are here; the entries only decode,
// run them to completion on the calling thread and answer.

#include <cstdint>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>

#include "proto_google_orrin/business/shared_memory_proto/image_png_buffer_array_with_ident.msg.hpp"
#include "proto_google_orrin/business/shared_memory_proto/shared_memory_alloc_result.msg.hpp"
#include "proto_google_orrin/command/module_live_custom_private/to_shared_memory_client/to_shared_memory_13_capture_frame_to_png_buffer.msg.hpp"
#include "vizuzaror_base/async/task.hpp"
#include "vudo_shared_memory/frame_sample_manager.hpp"
#include "vudo_shared_memory/video_ident_memory_engine_view.hpp"

namespace frame_store {

using vizuzaror_base::CrateError;
using vizuzaror_base::CrateResult;
using vudo_shared_memory::ProtoSharedMemoryIdent;
using vudo_shared_memory::VideoDataMeta;
using vudo_shared_memory::VideoIdentMemoryManagerEngineView;
using SharedMemoryAllocResult = ::vudo_google_proto::business::shared_memory_proto::
    shared_memory_alloc_result::SharedMemoryAllocResult;
using ImagePngBufferWithIdentElement =
    ::vudo_google_proto::business::shared_memory_proto::image_png_buffer_array_with_ident::
        image_png_buffer_array_with_ident::ImagePngBufferWithIdentElement;
using ImageBufferWithRotation = ::vudo_google_proto::business::shared_memory_proto::
    image_png_buffer_array_with_ident::image_png_buffer_array_with_ident::
        image_png_buffer_with_ident_element::ImageBufferWithRotation;
using CaptureFrameToPngBufferRequest = ::vudo_google_proto::command::module_live_custom_private::
    to_shared_memory_client::to_shared_memory_13_capture_frame_to_png_buffer::
        ToSharedMemory13CaptureFrameToPngBufferRequest;

struct FrameSharedMemoryManager {
    static constexpr std::string_view kFullTypeName =
        "crate_plugin_frame_store::common::frame_shared_memory_manager::FrameSharedMemoryManager";

    VideoIdentMemoryManagerEngineView m_channels;
    std::shared_ptr<const vudo_shared_memory::FrameSampleManager> m_samples;

    // The process's manager, made by once_cell_default_manager when the registry has none.
    static std::shared_ptr<FrameSharedMemoryManager> manager();
    static FrameSharedMemoryManager once_cell_default_manager();

    // The channel of the identifier, made when it has none; never fails by itself (a failed
    // creation is the answer's error text).
    static vizuzaror_base::Task<CrateResult<SharedMemoryAllocResult>> call_writer_insert(
        VideoIdentMemoryManagerEngineView channels, ProtoSharedMemoryIdent ident);
    static vizuzaror_base::Task<CrateResult<void>> call_writer_remove(
        VideoIdentMemoryManagerEngineView channels, ProtoSharedMemoryIdent ident);
    // One frame of `meta` from `pixels` (the frame's size is checked against them) into the
    // channel of the encoded identifier, then its sample: both tables are searched by the bytes
    // themselves when they are the identifier's key, so a caller that keeps the key has nothing
    // decoded or encoded per frame (vudo_shared_memory/ident_key.hpp).
    static vizuzaror_base::Task<CrateResult<void>> call_writer_write_data(
        VideoIdentMemoryManagerEngineView channels,
        std::shared_ptr<const vudo_shared_memory::FrameSampleManager> samples,
        std::span<const std::uint8_t> encoded_ident, VideoDataMeta meta,
        std::span<const std::uint8_t> pixels);
    // The newest frame as PNG; a failure is the element's error text.
    static vizuzaror_base::Task<CrateResult<ImagePngBufferWithIdentElement>> call_writer_read_data(
        VideoIdentMemoryManagerEngineView channels, ProtoSharedMemoryIdent ident);
    static vizuzaror_base::Task<CrateResult<ImageBufferWithRotation>>
    generate_png_response_element_with_ident(VideoIdentMemoryManagerEngineView channels,
                                             ProtoSharedMemoryIdent ident);
    // Every channel's identifier, in identifier order.
    static vizuzaror_base::Task<CrateResult<CaptureFrameToPngBufferRequest>>
    call_writer_filled_capture_request(VideoIdentMemoryManagerEngineView channels);
};

}  // namespace frame_store
