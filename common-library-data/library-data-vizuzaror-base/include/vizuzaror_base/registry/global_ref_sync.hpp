#pragma once
// The synchronous half of the process registry: one element per type, made by the first caller's
// maker on the first lookup in the process and kept until the process ends.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "vizuzaror_base/errors/crate_error.hpp"
#include "vizuzaror_base/registry/global_ref_union.hpp"
#include "vizuzaror_base/registry/pointer_box.hpp"
#include "vizuzaror_base/registry/shared_type_names.hpp"

namespace vizuzaror_base {

namespace detail {

// Lookups of one call before it gives up on an element that stays unreadable.
inline constexpr int kSyncLookupAttempts = 3;

// The holder address stored under the key, or the two-entry miss error.
CrateResult<std::uint64_t> sync_find_entry(const GlobalRefSync& sync, const std::string& key);
// Inserts the address under the key unless the key is taken; whether it was inserted.
bool sync_insert_entry(const GlobalRefSync& sync, const std::string& key, std::uint64_t address);
// Prints a failed lookup on standard output.
void sync_report_miss(const CrateError& error);
// Prints why a lookup cannot succeed and ends the process.
[[noreturn]] void sync_give_up(CrateError error);

// Marks the calling thread as running a maker of the key while it lives. Makers of one key on
// other threads run at the same time; a thread that asks again for a key whose maker it runs
// itself could never be given an element and ends the process with the reason.
class SyncBuildClaim {
  public:
    explicit SyncBuildClaim(std::string key);
    ~SyncBuildClaim();
    SyncBuildClaim(const SyncBuildClaim&) = delete;
    SyncBuildClaim& operator=(const SyncBuildClaim&) = delete;

  private:
    GlobalRefSync sync_;
    std::string key_;
};

}  // namespace detail

template <class T>
CrateResult<std::shared_ptr<T>> GlobalRefSync::lookup_ref_sync() {
    auto address = detail::sync_find_entry(name_map_data_sync(), GlobalRefUnion::type_key<T>());
    if (!address) return std::unexpected(std::move(address).error());
    // Holders are never released, so the entry is read after the lock is gone.
    auto handle = PointerBox::cast_box_raw_pointer_ref<std::shared_ptr<T>>(*address);
    if (!handle) return std::unexpected(std::move(handle).error());
    return handle->get();
}

template <class T, class Maker>
void GlobalRefSync::set_ref_sync(Maker&& maker) {
    const GlobalRefSync sync = name_map_data_sync();
    // Direct initialisation from the maker's result: elements with atomics need not be movable.
    PointerBox box = PointerBox::from_value(std::shared_ptr<T>(new T(maker())));
    if (detail::sync_insert_entry(sync, GlobalRefUnion::type_key<T>(), box.address()))
        (void)std::move(box).into_raw_address();
}

template <class T, class Maker>
std::shared_ptr<T> GlobalRefSync::get_ref_sync_or_init(Maker&& maker) {
    CrateError last;
    for (int attempt = 0; attempt < detail::kSyncLookupAttempts; ++attempt) {
        auto found = lookup_ref_sync<T>();
        if (found) return *std::move(found);
        detail::sync_report_miss(found.error());
        // The maker runs outside every registry lock, so it may look up other elements, and
        // makers of other threads may run at once: the first insert wins.
        {
            const detail::SyncBuildClaim claim(GlobalRefUnion::type_key<T>());
            set_ref_sync<T>(maker);
        }
        last = std::move(found).error();
    }
    detail::sync_give_up(std::move(last).str_back(VIZ_POS_MSG(
        "get_ref_sync_or_init gave up after " + std::to_string(detail::kSyncLookupAttempts) +
        " lookups, type key: " + GlobalRefUnion::type_key<T>())));
}

}  // namespace vizuzaror_base
