#include "tencent_inner_manager.hpp"

#include <fmt/format.h>

#include <mutex>
#include <optional>
#include <set>

#include "tencent_live_logger.hpp"
#include "vizuzaror_base/errors/option_result.hpp"
#include "vizuzaror_base/registry/global_ref_sync.hpp"
#include "vizuzaror_base/registry/pointer_box.hpp"
#include "vudo_base/plugin_entry_points.hpp"

namespace trtc_adapter {

namespace {

CrateResult<PointerSlotRef> default_alloc(TencentInnerPointerClosure::AllocInput input) {
    void* root = input.parent ? input.parent->address.load() : nullptr;
    if (!root)
        return std::unexpected(
            VIZ_ERR("TencentInnerPointerClosure i_tencent_live_pointer null pointer"));
    void* inner = nullptr;
    const std::int32_t code = plugin_r_trtc_adapter_21_0_instance_container_alloc_child(
        root, static_cast<std::size_t>(input.index), &inner);
    if (!inner)
        return std::unexpected(VIZ_ERR("TencentInnerPointerClosure i_alloc_closure null pointer"));
    if (code != 0)
        return std::unexpected(
            VIZ_ERR("TencentInnerPointerClosure alloc error: " + std::to_string(code)));
    auto slot = std::make_shared<PointerSlot>();
    slot->address = inner;
    return slot;
}

CrateResult<void> default_drop(PointerSlotRef slot) {
    void* inner = slot ? slot->address.exchange(nullptr) : nullptr;
    if (!inner)
        return std::unexpected(
            VIZ_ERR("TencentInnerPointerClosure i_dropping_pointer null pointer"));
    const std::int32_t code = plugin_r_trtc_adapter_21_1_instance_container_drop_child(inner);
    if (code != 0)
        return std::unexpected(VIZ_ERR("i_drop_closure result not zero: " + std::to_string(code)));
    return {};
}

}  // namespace

std::shared_ptr<TencentInnerPointerClosure>
TencentInnerPointerClosure::once_cell_arc_default_self_sync() {
    return vizuzaror_base::GlobalRefSync::get_ref_sync_or_init<TencentInnerPointerClosure>([] {
        TencentInnerPointerClosure closure;
        closure.alloc_closure.closure_register(
            std::make_shared<std::function<CrateResult<PointerSlotRef>(AllocInput)>>(
                &default_alloc));
        closure.drop_closure.closure_register(
            std::make_shared<std::function<CrateResult<void>(PointerSlotRef)>>(&default_drop));
        return closure;
    });
}

TencentInnerEngine::~TencentInnerEngine() {
    if (!inner_pointer) return;  // moved from
    auto dropped =
        TencentInnerPointerClosure::once_cell_arc_default_self_sync()->drop_closure.closure_call(
            std::move(inner_pointer));
    if (!dropped)
        TencentLiveLogger::print_tencent_log_string_error(
            "TencentInnerPointerClosure drop error: " + dropped.error().detailed());
}

CrateResult<TencentInnerEngine> TencentInnerEngine::from_instance_index(std::uint64_t index,
                                                                        PointerSlotRef parent) {
    auto inner =
        TencentInnerPointerClosure::once_cell_arc_default_self_sync()->alloc_closure.closure_call(
            {index, std::move(parent)});
    if (!inner) return std::unexpected(std::move(inner).error());
    return TencentInnerEngine(*std::move(inner), index);
}

CrateResult<std::uint64_t> TencentInnerManager::create_instance(void* parent) const {
    // Spent before the lock: concurrent creations get distinct indexes, failed ones too.
    const std::uint64_t index = next_index->fetch_add(1);
    auto parent_slot = std::make_shared<PointerSlot>();
    parent_slot->address = parent;
    std::unique_lock guard(collection->lock);
    if (collection->instance_map.contains(index))
        return std::unexpected(VIZ_ERR("instance already exists: " + std::to_string(index)));
    auto engine = TencentInnerEngine::from_instance_index(index, std::move(parent_slot));
    if (!engine) return std::unexpected(std::move(engine).error());
    collection->instance_map.emplace(index, *std::move(engine));
    return index;
}

CrateResult<void*> TencentInnerManager::get_instance(std::uint64_t index) const {
    void* found = nullptr;
    auto held = with_instance(index, [&](void* handle) { found = handle; });
    if (!held) return std::unexpected(std::move(held).error());
    return found;
}

CrateResult<void> TencentInnerManager::with_instance(std::uint64_t index,
                                                     const std::function<void(void*)>& use) const {
    std::shared_lock guard(collection->lock);
    const auto found = collection->instance_map.find(index);
    if (found == collection->instance_map.end()) {
        guard.unlock();
        return std::unexpected(
            VIZ_ERR("get index not found: " + std::to_string(index))
                .err_back(vizuzaror_base::value_unwrap_position(std::optional<TencentInnerEngine>{})
                              .error()));
    }
    use(found->second.inner_pointer->address.load());
    return {};
}

CrateResult<void> TencentInnerManager::drop_instance(std::uint64_t index) const {
    std::unique_lock guard(collection->lock);
    auto node = collection->instance_map.extract(index);
    if (node.empty()) {
        guard.unlock();
        return std::unexpected(
            VIZ_ERR("removing index not found: " + std::to_string(index))
                .err_back(vizuzaror_base::value_unwrap_position(std::optional<TencentInnerEngine>{})
                              .error()));
    }
    // The engine is released here, under the write lock.
    { auto ending = std::move(node); }
    return {};
}

CrateResult<std::vector<std::uint64_t>> TencentInnerManager::list_instance() const {
    std::shared_lock guard(collection->lock);
    std::vector<std::uint64_t> indexes;
    indexes.reserve(collection->instance_map.size());
    for (const auto& [index, engine] : collection->instance_map) indexes.push_back(index);
    return indexes;
}

namespace {

// The handles that entry 20_0 gave out; managers live until the process ends.
struct LiveManagerHandles {
    std::mutex lock;
    std::set<void*> handles;
};

LiveManagerHandles& live_manager_handles() {
    static auto* live = new LiveManagerHandles();  // used until the process ends
    return *live;
}

}  // namespace

void* TencentInnerManager::alloc_handle() {
    void* handle = reinterpret_cast<void*>(static_cast<std::uintptr_t>(
        vizuzaror_base::PointerBox::from_value(TencentInnerManager{}).into_raw_address()));
    auto& live = live_manager_handles();
    std::lock_guard guard(live.lock);
    live.handles.insert(handle);
    return handle;
}

CrateResult<TencentInnerManager> TencentInnerManager::from_handle(void* handle) {
    {
        auto& live = live_manager_handles();
        std::lock_guard guard(live.lock);
        if (!live.handles.contains(handle))
            return std::unexpected(VIZ_ERR("PointerBox::cast_box_raw_pointer_ref error, " +
                                           vizuzaror_base::full_type_name<TencentInnerManager>() +
                                           ": no manager handle of this plug-in"));
    }
    auto manager = vizuzaror_base::PointerBox::cast_box_raw_pointer_ref<TencentInnerManager>(
        reinterpret_cast<std::uintptr_t>(handle));
    if (!manager) return std::unexpected(std::move(manager).error());
    return manager->get();
}

}  // namespace trtc_adapter
