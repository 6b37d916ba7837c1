#pragma once
// The base-runtime cell of a library: a shared handle to a re-entrant read-write lock over either
// the library's runtime or the error that stands in its place (the build error, or the error left
// by a runtime hand-over). Users take the read side to spawn on the runtime or to block on it;
// only a runtime hand-over takes the write side. Each library builds its own cell lazily, once;
// it is never destroyed.

#include <expected>
#include <memory>
#include <string_view>

#include "vizuzaror_base/errors/crate_error.hpp"
#include "vizuzaror_future_running/reentrant_rw_lock.hpp"
#include "vizuzaror_future_running/runtime.hpp"

namespace vizuzaror_future_running {

class ArcNative10RunTime {
  public:
    using Value = vizuzaror_base::CrateResult<Runtime*>;
    using Lock = ReentrantRwLock<Value>;
    // The full name of the cell's content type, as poison errors give it.
    static constexpr std::string_view kValueTypeName =
        "core::result::Result<vizuzaror_future_running::Runtime, vizuzaror_base::CrateError>";

    explicit ArcNative10RunTime(Value value)
        : lock_(std::make_shared<Lock>(std::move(value), std::string(kValueTypeName))) {}

    vizuzaror_base::CrateResult<Lock::ReadGuard> read() const { return lock_->read(); }
    vizuzaror_base::CrateResult<Lock::WriteGuard> write() const { return lock_->write(); }
    bool write_waiting() const { return lock_->write_waiting(); }

  private:
    std::shared_ptr<Lock> lock_;
};

// A new shared reference to this library's cell, built on the first call (concurrent first
// callers wait for the one build). Never fails: a failed build is kept in the cell.
ArcNative10RunTime ref_base_run_time_native_10();

// The workers of this library's runtime: Runtime::kWorkerCount, or the earlier revision's 14 in
// a library that selected it (vizuzaror_base::FrameworkProfileChoice).
std::size_t base_run_time_worker_count();

// Builds a fresh cell: a runtime of base_run_time_worker_count() workers with a new random tag,
// or the build error; logs "run time build on process: ..." once.
ArcNative10RunTime init_base_run_time_10();

}  // namespace vizuzaror_future_running
