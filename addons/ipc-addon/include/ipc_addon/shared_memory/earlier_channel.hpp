#pragma once
// The shared-memory library's channel in the add-on's earlier layout: its writer, reader, side
// channels and render view, made once for the add-on (earlier_channel_instances.cpp), and the
// channel key of an identifier.

#include "ipc_addon/shared_memory/earlier_channel_layout.hpp"
#include "vudo_shared_memory/video_ident_memory_render_view.hpp"

namespace vudo_shared_memory {

extern template struct BasicVideoDataWithMeta<ipc_addon::VideoDataMeta>;
extern template class BasicVideoSharedDataWriter<ipc_addon::EarlierChannelLayout>;
extern template class BasicVideoSharedDataReader<ipc_addon::EarlierChannelLayout>;
extern template class BasicQuantizationEndpoint<ipc_addon::EarlierChannelLayout>;
extern template class BasicQuantizationSharedEngineWritingWriter<ipc_addon::EarlierChannelLayout>;
extern template class BasicQuantizationSharedRenderWritingReader<ipc_addon::EarlierChannelLayout>;
extern template class BasicQuantizationSharedRenderReadingWriter<ipc_addon::EarlierChannelLayout>;
extern template class BasicQuantizationSharedEngineReadingReader<ipc_addon::EarlierChannelLayout>;
extern template class BasicVideoIdentMemoryChannelRenderView<ipc_addon::EarlierChannelLayout>;

}  // namespace vudo_shared_memory

namespace ipc_addon {

using VideoSharedDataWriter = vudo_shared_memory::BasicVideoSharedDataWriter<EarlierChannelLayout>;
using VideoSharedDataReader = vudo_shared_memory::BasicVideoSharedDataReader<EarlierChannelLayout>;
using VideoFrameView = VideoSharedDataReader::FrameView;
using VideoIdentMemoryChannelRenderView =
    vudo_shared_memory::BasicVideoIdentMemoryChannelRenderView<EarlierChannelLayout>;

// The render view of a reader descriptor: its 6256-byte channel_info is checked and both side
// channels opened; the frame segment follows at the first read.
CrateResult<VideoIdentMemoryChannelRenderView> from_reader_creator_key(
    const RenderReaderNecessaryInfo& info);

// An identifier as a channel key: every member named down to its source, else " is empty" or
// "index " errors.
struct VideoMemoryIdentKey {
    static CrateResult<IpcSharedMemoryIdent> from_proto(const IpcSharedMemoryIdent& ident);
};

}  // namespace ipc_addon
