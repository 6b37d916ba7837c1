#pragma once
// The names of the add-on's earlier shared-memory messages (proto/proto_ipc_addon/shared_memory/):
// the channel identifier, the reader descriptor, the creation answer and the PNG snapshots.

#include "proto_ipc_addon/shared_memory/image_png_buffer_with_ident.msg.hpp"
#include "proto_ipc_addon/shared_memory/proto_shared_memory_ident.msg.hpp"
#include "proto_ipc_addon/shared_memory/render_reader_necessary_info.msg.hpp"
#include "proto_ipc_addon/shared_memory/shared_memory_alloc_result.msg.hpp"

namespace ipc_addon {

namespace earlier_shm = ::vudo_google_proto::ipc_addon::shared_memory;

using IpcSharedMemoryIdent = earlier_shm::proto_shared_memory_ident::ProtoSharedMemoryIdent;
using RenderReaderNecessaryInfo =
    earlier_shm::render_reader_necessary_info::RenderReaderNecessaryInfo;
using SharedMemoryAllocResult = earlier_shm::shared_memory_alloc_result::SharedMemoryAllocResult;
namespace alloc_result = earlier_shm::shared_memory_alloc_result::shared_memory_alloc_result;
using ImagePngBufferWithIdentElement =
    earlier_shm::image_png_buffer_with_ident::ImagePngBufferWithIdentElement;
using ImagePngBufferArrayWithIdent =
    earlier_shm::image_png_buffer_with_ident::ImagePngBufferArrayWithIdent;
namespace png_either =
    earlier_shm::image_png_buffer_with_ident::image_png_buffer_with_ident_element;

}  // namespace ipc_addon
