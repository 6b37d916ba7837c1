/*
 * Keeps one process-wide map from key to type-erased object, with a shared lock for hits and an
 * exclusive lock for inserts.
 */
#include "vizuzaror_base/global_ref_sync.hpp"

#include <map>
#include <mutex>
#include <shared_mutex>

namespace vizuzaror_base::detail {

std::shared_ptr<void> registry_sync_get_or_insert(const std::string& key,
                                                  const std::function<std::shared_ptr<void>()>& make) {
    // Never destroyed: registry objects live until the process ends.
    static auto* mutex = new std::shared_mutex;
    static auto* map = new std::map<std::string, std::shared_ptr<void>>;
    {
        std::shared_lock lock(*mutex);
        if (auto it = map->find(key); it != map->end()) return it->second;
    }
    std::unique_lock lock(*mutex);
    // Another thread may have inserted the key between the two locks; inserted is then false and
    // its object is returned.
    auto [it, inserted] = map->try_emplace(key);
    // Runs under the exclusive lock, so make must not call back into this registry: the mutex is
    // not recursive.
    if (inserted) it->second = make();
    return it->second;
}

}  // namespace vizuzaror_base::detail
