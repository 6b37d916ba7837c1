#include <mutex>

#include "vizuzaror_base/registry/global_ref_sync.hpp"
#include "vizuzaror_base/texts/crossed_time_string.hpp"
#include "vizuzaror_base/values/debug_format.hpp"
#include "vudo_base/hit_library_loading_struct.hpp"

namespace vudo_base {

namespace {

std::uint64_t elapsed_now() {
    return static_cast<std::uint64_t>(vizuzaror_base::CrossedTimeString::elapsed_micro_sec());
}

std::shared_ptr<HitLibraryLoadingStruct::Records> records() {
    return vizuzaror_base::GlobalRefSync::get_ref_sync_or_init<HitLibraryLoadingStruct>(
               [] { return HitLibraryLoadingStruct{}; })
        ->m_records;
}

}  // namespace

HitLibraryElementInfo HitLibraryElementInfo::from_library_name(PluginLibraryNameWithArch key) {
    HitLibraryElementInfo info;
    info.m_library_name = std::move(key);
    return info;
}

void HitLibraryElementInfo::mark_start_loading() const {
    m_start_time_micro_sec->store(elapsed_now());
}

void HitLibraryElementInfo::mark_finish_loading() const {
    const std::uint64_t finish = elapsed_now();
    const std::uint64_t start = m_start_time_micro_sec->load();
    m_finish_time_micro_sec->store(finish);
    m_load_cost_micro_sec->store(finish >= start ? finish - start : 0);
}

std::string HitLibraryElementInfo::debug_text(bool pretty) const {
    return vizuzaror_base::DebugStruct("HitLibraryElementDebugInfo", pretty)
        .field("m_library_name", m_library_name)
        .field("m_start_time_micro_sec", m_start_time_micro_sec->load())
        .field("m_finish_time_micro_sec", m_finish_time_micro_sec->load())
        .field("m_load_cost_micro_sec", m_load_cost_micro_sec->load())
        .finish();
}

vizuzaror_base::CrateResult<HitLibraryLoadingGuard>
HitLibraryLoadingStruct::update_start_time_with_name(PluginLibraryNameWithArch key) {
    const auto table = records();
    HitLibraryElementInfo info;
    {
        std::unique_lock lock(table->lock);
        auto found = table->map.find(key);
        if (found == table->map.end())
            found = table->map.emplace(key, HitLibraryElementInfo::from_library_name(key)).first;
        info = found->second;
    }
    info.mark_start_loading();
    return HitLibraryLoadingGuard(std::move(info));
}

vizuzaror_base::CrateResult<std::vector<HitLibraryElementInfo>>
HitLibraryLoadingStruct::debug_struct() {
    const auto table = records();
    std::vector<HitLibraryElementInfo> copies;
    std::shared_lock lock(table->lock);
    for (const auto& [key, info] : table->map) copies.push_back(info);
    return copies;
}

}  // namespace vudo_base
