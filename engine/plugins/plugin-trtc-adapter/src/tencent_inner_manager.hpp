#pragma once
// The table of inner engines of one engine root: it hands out instance indexes (from 0, never
// twice), creates and destroys the inner engines through two process-wide callbacks (by default
// the plug-in's own entries 21_0 and 21_1, reached through the loader by the plug-in's name),
// finds them by index and lists the indexes. A blocking readers-writer lock guards the table;
// creation and removal hold it exclusively while the inner engine is built or destroyed.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <shared_mutex>
#include <string>
#include <utility>
#include <vector>

#include "vizuzaror_base/errors/crate_error.hpp"
#include "vizuzaror_base/registry/closure_wrapper.hpp"

namespace trtc_adapter {

using vizuzaror_base::CrateError;
using vizuzaror_base::CrateResult;

// One untyped address, shared by its holders and released with the last of them.
struct PointerSlot {
    static constexpr std::string_view kFullTypeName =
        "plugin_trtc_adapter::tencent_inner_manager::PointerSlot";
    std::atomic<void*> address{nullptr};
};
using PointerSlotRef = std::shared_ptr<PointerSlot>;

// The process's pair of callbacks that make and end inner engines.
struct TencentInnerPointerClosure {
    static constexpr std::string_view kFullTypeName =
        "plugin_trtc_adapter::tencent_inner_manager::TencentInnerPointerClosure";
    // The index of the new inner engine and the slot of its root.
    struct AllocInput {
        static constexpr std::string_view kFullTypeName =
            "plugin_trtc_adapter::tencent_inner_manager::AllocInput";
        std::uint64_t index;
        PointerSlotRef parent;
    };

    vizuzaror_base::ClosureWrapper<AllocInput, CrateResult<PointerSlotRef>> alloc_closure;
    vizuzaror_base::ClosureWrapper<PointerSlotRef, CrateResult<void>> drop_closure;

    // The process's pair, made with the default callbacks by its first user.
    static std::shared_ptr<TencentInnerPointerClosure> once_cell_arc_default_self_sync();
};

// One registered inner engine; releasing it destroys the inner engine through the drop callback.
class TencentInnerEngine {
  public:
    static constexpr std::string_view kFullTypeName =
        "plugin_trtc_adapter::tencent_inner_manager::TencentInnerEngine";
    TencentInnerEngine(PointerSlotRef inner_pointer, std::uint64_t instance_index)
        : inner_pointer(std::move(inner_pointer)), instance_index(instance_index) {}
    TencentInnerEngine(TencentInnerEngine&&) = default;
    TencentInnerEngine(const TencentInnerEngine&) = delete;
    TencentInnerEngine& operator=(const TencentInnerEngine&) = delete;
    ~TencentInnerEngine();

    static CrateResult<TencentInnerEngine> from_instance_index(std::uint64_t index,
                                                               PointerSlotRef parent);

    PointerSlotRef inner_pointer;
    std::uint64_t instance_index;
};

struct TencentInnerManagerCollection {
    std::shared_mutex lock;
    std::map<std::uint64_t, TencentInnerEngine> instance_map;
};

// Copies share one counter and one collection.
struct TencentInnerManager {
    static constexpr std::string_view kFullTypeName =
        "plugin_trtc_adapter::tencent_inner_manager::TencentInnerManager";
    std::shared_ptr<std::atomic<std::uint64_t>> next_index =
        std::make_shared<std::atomic<std::uint64_t>>(0);
    std::shared_ptr<TencentInnerManagerCollection> collection =
        std::make_shared<TencentInnerManagerCollection>();

    CrateResult<std::uint64_t> create_instance(void* parent) const;
    // The inner engine handle of the index; valid only while the index cannot be removed.
    CrateResult<void*> get_instance(std::uint64_t index) const;
    // Runs `use` with the inner engine handle under the read lock, so that no removal ends it
    // meanwhile.
    CrateResult<void> with_instance(std::uint64_t index,
                                    const std::function<void(void*)>& use) const;
    CrateResult<void> drop_instance(std::uint64_t index) const;
    CrateResult<std::vector<std::uint64_t>> list_instance() const;

    // A handle for entry 20_0: a PointerBox holding a new manager, recorded as live.
    static void* alloc_handle();
    // The manager behind a handle of entry 20_0; any other address is refused unread.
    static CrateResult<TencentInnerManager> from_handle(void* handle);
};

}  // namespace trtc_adapter

// The callbacks' results, named as the slot's error texts name them.
template <class T>
struct vizuzaror_base::TypeNameOf<vizuzaror_base::CrateResult<T>> {
    static std::string full_name() {
        return "core::result::Result<" + vizuzaror_base::TypeNameOf<T>::full_name() +
               ", CrateError>";
    }
};
template <>
struct vizuzaror_base::TypeNameOf<void> {
    static std::string full_name() { return "()"; }
};
