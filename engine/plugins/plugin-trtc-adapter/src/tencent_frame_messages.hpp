#pragma once
// Short names of the generated messages of the adapter's frame side: the channel identifier,
// the shared-memory commands 15 to 17 and custom capture (command 31).

#include "proto_google_orrin/command/module_live_tencent/to_tencent_live_client/command_to_tencent_live_client.msg.hpp"
#include "proto_google_orrin/generic_shared/defined_ident/proto_shared_memory_ident.msg.hpp"
#include "vudo_google_proto/oneof.hpp"

namespace trtc_adapter {

namespace shared_ident = ::vudo_google_proto::generic_shared::defined_ident::
    proto_shared_memory_ident::proto_shared_memory_ident;
using ProtoSharedMemoryIdent = ::vudo_google_proto::generic_shared::defined_ident::
    proto_shared_memory_ident::ProtoSharedMemoryIdent;

namespace tencent_frame_client =
    ::vudo_google_proto::command::module_live_tencent::to_tencent_live_client;
using ToTencentLive15AllocSharedMemoryTencentRequest = tencent_frame_client::
    to_tencent_live_15_alloc_shared_memory_tencent::ToTencentLive15AllocSharedMemoryTencentRequest;
using ToTencentLive15AllocSharedMemoryTencentResponse = tencent_frame_client::
    to_tencent_live_15_alloc_shared_memory_tencent::ToTencentLive15AllocSharedMemoryTencentResponse;
using ToTencentLive16RemoveSharedMemoryTencentRequest =
    tencent_frame_client::to_tencent_live_16_remove_shared_memory_tencent::
        ToTencentLive16RemoveSharedMemoryTencentRequest;
using ToTencentLive16RemoveSharedMemoryTencentResponse =
    tencent_frame_client::to_tencent_live_16_remove_shared_memory_tencent::
        ToTencentLive16RemoveSharedMemoryTencentResponse;
using ToTencentLive17CaptureFrameToPngBufferTencentRequest =
    tencent_frame_client::to_tencent_live_17_capture_frame_to_png_buffer_tencent::
        ToTencentLive17CaptureFrameToPngBufferTencentRequest;
using ToTencentLive17CaptureFrameToPngBufferTencentResponse =
    tencent_frame_client::to_tencent_live_17_capture_frame_to_png_buffer_tencent::
        ToTencentLive17CaptureFrameToPngBufferTencentResponse;
using ToTencentLive31CustomVideoCaptureRequest = tencent_frame_client::
    to_tencent_live_31_custom_video_capture::ToTencentLive31CustomVideoCaptureRequest;
using ToTencentLive31CustomVideoCaptureResponse = tencent_frame_client::
    to_tencent_live_31_custom_video_capture::ToTencentLive31CustomVideoCaptureResponse;

}  // namespace trtc_adapter
