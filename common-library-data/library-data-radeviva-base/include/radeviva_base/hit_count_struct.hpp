#pragma once
// A shared table of hit and miss counters by name, with one instance per process in the
// registry. An element's counters are shared cells, so copies of an element count together.

#include <atomic>
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "vizuzaror_base/async/async_rw_lock.hpp"
#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"

namespace radeviva_base {

struct HitElementCountStruct {
    static constexpr std::string_view kFullTypeName =
        "crate_radeviva_base::common::orrin_shared_radeviva_base::storage_system::hit_count_struct:"
        ":"
        "HitElementCountStruct";

    std::shared_ptr<std::atomic<std::size_t>> m_hit_count =
        std::make_shared<std::atomic<std::size_t>>(0);
    std::shared_ptr<std::atomic<std::size_t>> m_miss_count =
        std::make_shared<std::atomic<std::size_t>>(0);

    // HitElementCountDebugStruct { m_hit_count: 0, m_miss_count: 0 }.
    std::string debug_text(bool pretty) const;
};

using HitCountMap = std::map<std::string, HitElementCountStruct>;

struct HitCountStruct {
    static constexpr std::string_view kFullTypeName =
        "crate_radeviva_base::common::orrin_shared_radeviva_base::storage_system::hit_count_struct:"
        ":"
        "HitCountStruct";

    std::shared_ptr<vizuzaror_base::AsyncRwLock<HitCountMap>> m_hit_count_map =
        std::make_shared<vizuzaror_base::AsyncRwLock<HitCountMap>>();

    // The process's table, made in the registry on the first request.
    static vizuzaror_base::Task<std::shared_ptr<HitCountStruct>> once_cell_arc_default_self_async();

    // HitCountDebugStruct { m_hit_count_map: {"name": HitElementCountDebugStruct { .. }} }: the
    // map is copied under its read lock by a task of this library's runtime while the calling
    // thread waits. When the copy fails, the error is logged and returned.
    vizuzaror_base::CrateResult<std::string> debug_text(bool pretty) const;
};

}  // namespace radeviva_base
