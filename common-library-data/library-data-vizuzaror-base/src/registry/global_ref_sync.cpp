/*
 * Does the type-independent work behind the registry lookup: finding and entering element
 * addresses by type key, reporting misses, and stopping a maker that asks for its own element.
 * Lookups share the entry lock while inserts hold it alone; builds in progress are tracked in a
 * separate set with its own lock.
 */
#include "vizuzaror_base/registry/global_ref_sync.hpp"

#include <cstdlib>
#include <optional>

#include "vizuzaror_base/values/base_string.hpp"
#include "vizuzaror_base/values/console_writer.hpp"

namespace vizuzaror_base {

GlobalRefSync GlobalRefSync::make_default() {
    return GlobalRefSync{std::make_shared<GlobalRefSyncMap>()};
}

// The copy shares the map of the current registry, so a claim made with it is released in that
// same map even if the registry is replaced meanwhile.
GlobalRefSync GlobalRefSync::name_map_data_sync() { return GlobalRefUnion::load_pointer()->sync; }

namespace detail {

namespace {

using S = BaseString0Method;

}  // namespace

CrateResult<std::uint64_t> sync_find_entry(const GlobalRefSync& sync, const std::string& key) {
    std::optional<std::uint64_t> entry;
    {
        std::shared_lock lock(sync.map->lock);
        if (const auto it = sync.map->entries.find(key); it != sync.map->entries.end())
            entry = it->second;
    }
    if (entry) return *entry;
    // The miss: the key, then the empty optional entry that the search gave.
    return std::unexpected(
        CrateError::from_str(
            VIZ_POS_MSG(S::s_p_0_last_type(key) + " get_ref_sync_or_init type empty"))
            .str_back(
                VIZ_POS_MSG(S::s_p_0_last_type(full_type_name<std::optional<std::uint64_t>>()) +
                            " value_unwrap_position is empty")));
}

bool sync_insert_entry(const GlobalRefSync& sync, const std::string& key, std::uint64_t address) {
    std::unique_lock lock(sync.map->lock);
    // Gives false when the key already has an entry; the address entered first stays.
    return sync.map->entries.try_emplace(key, address).second;
}

void sync_report_miss(const CrateError& error) {
    ConsoleWriter::log_message_to_console(error.detailed() + "\n");
}

// Does not return: the error is written out before the process is aborted.
void sync_give_up(CrateError error) {
    ConsoleWriter::log_message_to_console(error.detailed() + "\n");
    std::abort();
}

// The claim is the pair of key and thread, so two threads may build the same element at once. If
// the maker of A asks for B and the maker of B asks for A on one thread, the second claim on A
// finds its pair present and gives up instead of recursing without end.
SyncBuildClaim::SyncBuildClaim(std::string key)
    : sync_(GlobalRefSync::name_map_data_sync()), key_(std::move(key)) {
    GlobalRefSyncMap& map = *sync_.map;
    bool entered = false;
    {
        std::lock_guard lock(map.build_lock);
        entered = map.building.emplace(key_, std::this_thread::get_id()).second;
    }
    if (!entered) {
        sync_give_up(VIZ_ERR(
            "get_ref_sync_or_init re-entered: the maker of an element looks up that element, "
            "type key: " +
            key_));
    }
}

SyncBuildClaim::~SyncBuildClaim() {
    std::lock_guard lock(sync_.map->build_lock);
    // Uses the current thread's id, so a claim must end on the thread that made it.
    sync_.map->building.erase({key_, std::this_thread::get_id()});
}

}  // namespace detail

}  // namespace vizuzaror_base
