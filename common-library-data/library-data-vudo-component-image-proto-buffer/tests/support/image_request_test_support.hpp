#pragma once
// Running the library's tasks to their end from a test.

#include <string>
#include <utility>

#include "vizuzaror_base/async/future_crossed.hpp"
#include "vizuzaror_future_running/const_run_time_native.hpp"

namespace test_support {

// Blocks on a task that gives a CrateResult and hands back that result.
template <class F>
auto run_to_end(F task) {
    using Output = vizuzaror_base::FutureOutput<F>;
    return vizuzaror_future_running::ConstRunTimeNative::block_on_future<
        typename Output::value_type>(vizuzaror_base::box_future(std::move(task)));
}

}  // namespace test_support
