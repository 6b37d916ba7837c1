#include "pepper_canvas/pepper_info_manager.hpp"

#include "vizuzaror_base/registry/global_ref_sync.hpp"

namespace pepper_canvas {

using vizuzaror_base::GlobalRefSync;

std::shared_ptr<PepperInfoManager> PepperInfoManager::once_cell_pepper_info_set(
    ProtoReaderNecessaryInfo reader_info, PepperParameterRequest parameter, std::string ident) {
    return GlobalRefSync::get_ref_sync_or_init<PepperInfoManager>([&] {
        return PepperInfoManager{
            ident, std::make_shared<const PepperParameterRequest>(std::move(parameter)),
            std::make_shared<const ProtoReaderNecessaryInfo>(std::move(reader_info))};
    });
}

PepperReaderInfoManager::PepperReaderInfoManager(ReaderView reader)
    : m_frame_sample_manager(std::make_shared<const vudo_shared_memory::FrameSampleManager>()),
      m_reader(std::move(reader)) {}

std::shared_ptr<PepperReaderInfoManager>
PepperReaderInfoManager::once_cell_arc_default_self_sync() {
    return GlobalRefSync::get_ref_sync_or_init<PepperReaderInfoManager>(
        [] { return PepperReaderInfoManager(); });
}

CrateResult<std::shared_ptr<PepperReaderInfoManager>>
PepperReaderInfoManager::once_cell_pepper_reader_info_manager_set(
    const ProtoReaderNecessaryInfo& info) {
    if (auto stored = GlobalRefSync::lookup_ref_sync<PepperReaderInfoManager>();
        stored && (*stored)->reader())
        return *stored;
    ReaderView reader;
    {
        vudo_shared_memory::VideoIdentMemoryManagerRenderView temporary;
        auto opened = temporary.alloc_or_get_memory_ident_reader(info);
        if (!opened) return std::unexpected(std::move(opened).error().str_back(VIZ_POS()));
        reader = *std::move(opened);
    }
    auto record = GlobalRefSync::get_ref_sync_or_init<PepperReaderInfoManager>(
        [&reader] { return PepperReaderInfoManager(reader); });
    record->store_reader_once(std::move(reader));
    return record;
}

ReaderView PepperReaderInfoManager::reader() const {
    std::lock_guard hold(m_lock);
    return m_reader;
}

void PepperReaderInfoManager::store_reader_once(ReaderView reader) {
    std::lock_guard hold(m_lock);
    if (!m_reader) m_reader = std::move(reader);
}

}  // namespace pepper_canvas
