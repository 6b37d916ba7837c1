#pragma once
// Asynchronous directory listings of the file layer. The tree walk of the file layer runs with
// callables that turn each kept entry into an awaitable of its own; the walk does its system
// calls inside the first resumption of the listing, on whatever thread awaits it, and the
// awaitables are then awaited together and merged. Nothing is spawned.

#include <functional>
#include <set>
#include <string>

#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"
#include "vizuzaror_base/files/file_set.hpp"

namespace vizuzaror_future_running {

struct TraitFileAsyncOperator {
    // The path and everything below it that the filter keeps, in entry order (by kind, then a
    // link's target, then path). Directory links are descended when `follow_link` is set.
    static vizuzaror_base::Task<
        vizuzaror_base::CrateResult<std::set<vizuzaror_base::FileTypeWithPath>>>
    sorted_path_with_type_async_set(std::string path, vizuzaror_base::FileFilterClosure filter,
                                    bool follow_link);

    // The path texts of the plain files below the path (directory links followed) whose path
    // the predicate keeps, ordered byte by byte.
    static vizuzaror_base::Task<vizuzaror_base::CrateResult<std::set<std::string>>>
    sorted_file_async_set(std::string path, std::function<bool(const std::string&)> keep);
};

}  // namespace vizuzaror_future_running
