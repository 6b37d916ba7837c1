#include <set>

#include "vizuzaror_base/logging/log_macros.hpp"
#include "vudo_shared_memory/memory_link_name.hpp"
#include "vudo_shared_memory/trait_debug_info.hpp"
#include "vudo_shared_memory/video_ident_memory_render_view_impl.hpp"

namespace vudo_shared_memory {

template class BasicVideoIdentMemoryChannelRenderView<CurrentChannelLayout>;

CrateResult<VideoIdentMemoryManagerRenderView::ViewHandle>
VideoIdentMemoryManagerRenderView::alloc_or_get_memory_ident_reader(
    const ProtoReaderNecessaryInfo& info) {
    if (const auto found = m_views.find(info); found != m_views.end()) return found->second;
    auto view = VideoIdentMemoryChannelRenderView::create_from_reader_info(info, m_clock);
    if (!view) return std::unexpected(std::move(view).error());
    auto handle = std::make_shared<vizuzaror_base::AsyncRwLock<VideoIdentMemoryChannelRenderView>>(
        *std::move(view));
    m_views.emplace(info, handle);
    return handle;
}

std::vector<VideoIdentMemoryManagerRenderView::ViewHandle>
VideoIdentMemoryManagerRenderView::remove_memory_ident_reader(const ProtoSharedMemoryIdent& ident) {
    std::vector<ViewHandle> removed;
    for (auto entry = m_views.begin(); entry != m_views.end();) {
        if (entry->first.memory_video_ident == ident) {
            removed.push_back(std::move(entry->second));
            entry = m_views.erase(entry);
        } else {
            ++entry;
        }
    }
    return removed;
}

std::vector<VideoIdentMemoryManagerRenderView::ViewHandle>
VideoIdentMemoryManagerRenderView::value_reader_collection() const {
    std::vector<ViewHandle> handles;
    handles.reserve(m_views.size());
    for (const auto& entry : m_views) handles.push_back(entry.second);
    return handles;
}

}  // namespace vudo_shared_memory
