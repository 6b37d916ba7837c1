#include "vudo_shared_memory/quantization_shared_data_impl.hpp"

namespace vudo_shared_memory {

static_assert(CurrentChannelLayout::kAnnouncementSlotSize % 8 == 0 &&
              CurrentChannelLayout::kReportSlotSize % 8 == 0);

template class BasicQuantizationEndpoint<CurrentChannelLayout>;
template class BasicQuantizationSharedEngineWritingWriter<CurrentChannelLayout>;
template class BasicQuantizationSharedRenderWritingReader<CurrentChannelLayout>;
template class BasicQuantizationSharedRenderReadingWriter<CurrentChannelLayout>;
template class BasicQuantizationSharedEngineReadingReader<CurrentChannelLayout>;

}  // namespace vudo_shared_memory
