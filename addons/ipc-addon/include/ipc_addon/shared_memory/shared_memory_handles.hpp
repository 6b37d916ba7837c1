#pragma once
// What the shared-memory exports' handles hold: a render view behind its lock (export 60), a
// writer manager (export 70). Neither is ever released.

#include <memory>
#include <string_view>

#include "ipc_addon/shared_memory/video_ident_memory_vidoz_view.hpp"
#include "vizuzaror_base/async/async_rw_lock.hpp"

namespace ipc_addon {

struct RenderReaderHandle {
    static constexpr std::string_view kFullTypeName =
        "ipc_addon::shared_memory::shared_memory_handles::RenderReaderHandle";
    std::shared_ptr<vizuzaror_base::AsyncRwLock<VideoIdentMemoryChannelRenderView>> m_view;
};

struct WriterManagerHandle {
    static constexpr std::string_view kFullTypeName =
        "ipc_addon::shared_memory::shared_memory_handles::WriterManagerHandle";
    std::shared_ptr<const VideoIdentMemoryManagerVidozView> m_manager;
};

}  // namespace ipc_addon
