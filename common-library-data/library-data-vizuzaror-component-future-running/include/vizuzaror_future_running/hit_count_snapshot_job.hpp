#pragma once
// The job that takes a snapshot of a hit-count map, run through spawn-and-wait: under one read
// lock it copies the map in key order. An element's copy shares its counters with the original,
// so a print made from the snapshot reads the counters' values when it prints.

#include <map>
#include <memory>
#include <string>

#include "vizuzaror_base/async/async_rw_lock.hpp"
#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"

namespace vizuzaror_future_running {

template <class Element>
using HitCountMap = std::map<std::string, Element>;

// Always succeeds with the new map.
template <class Element>
vizuzaror_base::Task<vizuzaror_base::CrateResult<HitCountMap<Element>>> hit_count_snapshot_job(
    std::shared_ptr<vizuzaror_base::AsyncRwLock<HitCountMap<Element>>> counts) {
    auto guard = co_await counts->read();
    HitCountMap<Element> snapshot(guard->begin(), guard->end());
    co_return snapshot;
}

}  // namespace vizuzaror_future_running
