#pragma once
// What every C entry of a plug-in or add-on does around its work: it runs its body so that no
// exception leaves it, logs a failure after its own failure text ("plugin_g_... error: ") and
// answers -1, and runs its manager operation to completion on the calling thread.

#include <cstdint>
#include <exception>
#include <string_view>
#include <utility>

#include "vizuzaror_base/async/future_crossed.hpp"
#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"
#include "vizuzaror_future_running/const_run_time_native.hpp"

namespace vudo_base {

class EntryBody {
  public:
    // `prefix` is the entry's failure text; it must outlive the body (a literal).
    explicit constexpr EntryBody(std::string_view prefix) : prefix_(prefix) {}

    // Logs the failure text, the error chain and `suffix` at error level; gives -1.
    std::int32_t failed(const vizuzaror_base::CrateError& error,
                        std::string_view suffix = {}) const;
    // The failure of a null argument: "<what> is null".
    std::int32_t failed_null(std::string_view what) const;
    // The failure through the throttled printer, for entries called at the rate of their
    // cause: gives `code`, or -1 with the printer's own error logged when it cannot record it.
    std::int32_t failed_limited(const vizuzaror_base::CrateError& error, std::int32_t code) const;

    // Runs `body` (which gives the entry's answer); an exception that escapes it is logged as
    // the entry's failure.
    template <class Body>
    std::int32_t guarded(Body&& body) const {
        try {
            return std::forward<Body>(body)();
        } catch (const std::exception& caught) {
            return failed_exception(caught.what());
        } catch (...) {
            return failed_exception(nullptr);
        }
    }

  private:
    std::int32_t failed_exception(const char* what) const;

    std::string_view prefix_;
};

// Runs the task to completion on this library's runtime, from the calling thread. Kept out of
// line: inlined into an entry, GCC 12 takes the runtime's moved-from future for an
// uninitialised one (-Wmaybe-uninitialized).
template <class T>
[[gnu::noinline]] vizuzaror_base::CrateResult<T> block_on_task(
    vizuzaror_base::Task<vizuzaror_base::CrateResult<T>> task) {
    return vizuzaror_future_running::ConstRunTimeNative::block_on_future<T>(
        vizuzaror_base::box_future(std::move(task)));
}

}  // namespace vudo_base
