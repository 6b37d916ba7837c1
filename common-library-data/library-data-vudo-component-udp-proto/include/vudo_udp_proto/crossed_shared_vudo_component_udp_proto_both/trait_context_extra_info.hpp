#pragma once
// The task context of one download as the download clients, the stream writer and the progress
// notice see it: its settings and the counters they report. Every operation is a boxed future;
// getters run under the context's read lock, the five that record something under its write
// lock (SharedExtraInfo).

#include <cstdint>
#include <memory>
#include <string>

#include "vizuzaror_base/async/async_rw_lock.hpp"
#include "vizuzaror_base/async/future_crossed.hpp"
#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"
#include "vudo_udp_proto/udp_client_system_native/download_target_place.hpp"

namespace vudo_udp_proto {

class TraitContextExtraInfo {
  public:
    template <class T>
    using Op = vizuzaror_base::BoxFuture<vizuzaror_base::CrateResult<T>>;

    virtual ~TraitContextExtraInfo() = default;

    virtual Op<void> set_header_content_size(std::uint64_t size) = 0;
    virtual Op<std::string> get_task_disk_file_path() = 0;
    // Where the attempt writes its file; a record with no root to stay beneath gives its path
    // walked from "/" (DownloadTargetPlace::from_path).
    virtual Op<DownloadTargetPlace> get_task_disk_file_place();
    virtual Op<std::uint64_t> get_notify_interval_micro_sec() = 0;
    virtual Op<std::string> get_debug_web_path() = 0;
    virtual Op<void> update_add_disk_io_time_micro_sec(std::uint64_t micros) = 0;
    virtual Op<void> update_add_stream_buffer_count() = 0;
    virtual Op<void> update_add_disk_io_count() = 0;
    virtual Op<void> update_header_receive_time_micro_sec_cost() = 0;
    virtual Op<std::uint64_t> disk_buffer_size() = 0;
    virtual Op<std::uint64_t> header_time_out_micro_sec() = 0;
    virtual Op<std::uint64_t> max_wait_buffer_micro_sec() = 0;
    // The device and inode of the file the attempt opened; a record that keeps no identity
    // ignores it.
    virtual Op<void> record_opened_file(std::uint64_t, std::uint64_t) { return done(); }
    // Whether the attempt may still create and open its target: false once the attempt's task
    // has ended (a cancelled task's attempt can outlive it and must not create the file after
    // its removal). Asked under the write lock that also records the opened file.
    virtual Op<bool> target_open_allowed() { return done(true); }

  protected:
    // An operation that is done at its first poll.
    template <class T>
    static Op<T> done(T value) {
        return vizuzaror_base::box_future(
            [](T v) -> vizuzaror_base::Task<vizuzaror_base::CrateResult<T>> {
                co_return v;
            }(std::move(value)));
    }
    // An operation that fails at its first poll.
    template <class T>
    static Op<T> failed(vizuzaror_base::CrateError error) {
        return vizuzaror_base::box_future(
            [](vizuzaror_base::CrateError e)
                -> vizuzaror_base::Task<vizuzaror_base::CrateResult<T>> {
                co_return std::unexpected(std::move(e));
            }(std::move(error)));
    }
    static Op<void> done() {
        return vizuzaror_base::box_future(
            []() -> vizuzaror_base::Task<vizuzaror_base::CrateResult<void>> {
                co_return vizuzaror_base::CrateResult<void>();
            }());
    }
};

using SharedExtraInfo =
    std::shared_ptr<vizuzaror_base::AsyncRwLock<std::unique_ptr<TraitContextExtraInfo>>>;

// A shared context holding the record.
template <class Record, class... Args>
SharedExtraInfo make_shared_extra_info(Args&&... args) {
    return std::make_shared<vizuzaror_base::AsyncRwLock<std::unique_ptr<TraitContextExtraInfo>>>(
        std::make_unique<Record>(std::forward<Args>(args)...));
}

}  // namespace vudo_udp_proto
