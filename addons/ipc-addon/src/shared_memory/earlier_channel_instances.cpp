// The shared-memory library's writer, reader, side channels and render view in the earlier
// layout, made once for the add-on.
#include "ipc_addon/shared_memory/earlier_channel.hpp"
#include "vudo_shared_memory/quantization_shared_data_impl.hpp"
#include "vudo_shared_memory/video_ident_memory_render_view_impl.hpp"
#include "vudo_shared_memory/video_shared_data_impl.hpp"

namespace vudo_shared_memory {

template struct BasicVideoDataWithMeta<ipc_addon::VideoDataMeta>;
template class BasicVideoSharedDataWriter<ipc_addon::EarlierChannelLayout>;
template class BasicVideoSharedDataReader<ipc_addon::EarlierChannelLayout>;
template class BasicQuantizationEndpoint<ipc_addon::EarlierChannelLayout>;
template class BasicQuantizationSharedEngineWritingWriter<ipc_addon::EarlierChannelLayout>;
template class BasicQuantizationSharedRenderWritingReader<ipc_addon::EarlierChannelLayout>;
template class BasicQuantizationSharedRenderReadingWriter<ipc_addon::EarlierChannelLayout>;
template class BasicQuantizationSharedEngineReadingReader<ipc_addon::EarlierChannelLayout>;
template class BasicVideoIdentMemoryChannelRenderView<ipc_addon::EarlierChannelLayout>;

}  // namespace vudo_shared_memory
