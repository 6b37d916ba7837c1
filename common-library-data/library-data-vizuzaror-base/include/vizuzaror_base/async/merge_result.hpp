#pragma once
// merge_result: awaits a list of futures together inside the calling task and merges their
// results: every value in the order of the list, or the error of the first future in list order
// that failed, whatever order they finished in.

#include <utility>
#include <vector>

#include "vizuzaror_base/async/future_crossed.hpp"
#include "vizuzaror_base/async/join.hpp"
#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"

namespace vizuzaror_base {

struct TraitFutureJoinMerge03 {
    template <class T>
    static Task<CrateResult<std::vector<T>>> merge_result(
        std::vector<BoxFuture<CrateResult<T>>> futures) {
        std::vector<CrateResult<T>> outputs = co_await join_all(std::move(futures));
        std::vector<T> values;
        values.reserve(outputs.size());
        for (CrateResult<T>& output : outputs) {
            if (!output) co_return std::unexpected(std::move(output.error()));
            values.push_back(std::move(*output));
        }
        co_return std::move(values);
    }
};

}  // namespace vizuzaror_base
