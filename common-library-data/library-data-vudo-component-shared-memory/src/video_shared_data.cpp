#include "vudo_shared_memory/video_shared_data_impl.hpp"

namespace vudo_shared_memory {

template struct BasicVideoDataWithMeta<VideoDataMeta>;
template class BasicVideoSharedDataWriter<CurrentChannelLayout>;
template class BasicVideoSharedDataReader<CurrentChannelLayout>;

}  // namespace vudo_shared_memory
