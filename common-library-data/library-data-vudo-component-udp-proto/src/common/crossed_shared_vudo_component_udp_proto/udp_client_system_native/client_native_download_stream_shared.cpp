#include "vudo_udp_proto/udp_client_system_native/client_native_download_stream_shared.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "vizuzaror_base/async/race.hpp"
#include "vizuzaror_base/errors/io_error.hpp"
#include "vizuzaror_base/texts/crossed_time_string.hpp"
#include "vizuzaror_future_running/crossed_async_sleep.hpp"
#include "vizuzaror_future_running/runtime_context.hpp"
#include "vizuzaror_future_running/task_optimization.hpp"

namespace vudo_udp_proto {

using vizuzaror_base::CrateError;
using vizuzaror_base::CrateResult;
using vizuzaror_base::IoError;
using vizuzaror_base::Task;
using vizuzaror_future_running::CrossedAsyncSleep;
using vizuzaror_future_running::CrossedDuration;

namespace {

// The most that one write call takes: the kernel takes large batches faster in pieces.
constexpr std::size_t kWriteCallBytes = 1u << 20;
// A chunk at least this long, or with room for this much, joins a batch as it is; a shorter one
// is copied into the batch's last piece when it fits, or into a new piece of this capacity.
constexpr std::size_t kWholeChunkBytes = 256u << 10;
constexpr std::size_t kGatheredPieceBytes = 1u << 20;

using Pieces = std::vector<std::vector<std::uint8_t>>;

// Writes every byte of the pieces in order, stepping out of the worker pool for the blocking
// calls.
std::expected<void, IoError> write_all(int fd, const Pieces& pieces) {
    const vizuzaror_future_running::WorkerStepOut step_out;
    for (const std::vector<std::uint8_t>& piece : pieces) {
        std::size_t written = 0;
        while (written < piece.size()) {
            const ssize_t n = ::write(fd, piece.data() + written,
                                      std::min(piece.size() - written, kWriteCallBytes));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return std::unexpected(IoError::last_os_error());
            if (n == 0)
                return std::unexpected(
                    IoError::simple("WriteZero", "failed to write whole buffer"));
            written += static_cast<std::size_t>(n);
        }
    }
    return {};
}

std::uint64_t byte_count(const Pieces& pieces) {
    std::uint64_t bytes = 0;
    for (const auto& piece : pieces) bytes += piece.size();
    return bytes;
}

// A disk batch: the response's chunks themselves, so that a byte is not copied again on its way
// to the file, with short chunks gathered so that a batch holds few pieces.
struct DiskBatch {
    Pieces pieces;
    std::uint64_t bytes = 0;

    void add(std::vector<std::uint8_t> chunk, TraitStreamResponse& response) {
        bytes += chunk.size();
        if (!pieces.empty() && pieces.back().capacity() - pieces.back().size() >= chunk.size()) {
            pieces.back().insert(pieces.back().end(), chunk.begin(), chunk.end());
            response.give_back_chunk(std::move(chunk));
            return;
        }
        if (chunk.size() >= kWholeChunkBytes || chunk.capacity() >= kGatheredPieceBytes) {
            pieces.push_back(std::move(chunk));
            return;
        }
        std::vector<std::uint8_t> gathered;
        gathered.reserve(kGatheredPieceBytes);
        gathered.insert(gathered.end(), chunk.begin(), chunk.end());
        response.give_back_chunk(std::move(chunk));
        pieces.push_back(std::move(gathered));
    }
};

// Counts one disk write of `started` up to now, under the write lock.
Task<CrateResult<void>> count_write(const SharedExtraInfo& extra_info, std::uint64_t started) {
    auto record = co_await extra_info->write();
    auto timed = co_await (*record)->update_add_disk_io_time_micro_sec(
        vizuzaror_base::elapsed_micros() - started);
    if (!timed) co_return timed;
    co_return co_await (*record)->update_add_disk_io_count();
}

// A batch written, with its pieces back for the response and the time its write began.
struct WrittenBatch {
    static constexpr std::string_view kFullTypeName =
        "crate_vudo_component_udp_proto::common::crossed_shared_vudo_component_udp_proto::"
        "udp_client_system_native::client_native_download_stream_shared::WrittenBatch";
    Pieces pieces;
    std::uint64_t started = 0;
};

CrateError write_error(const IoError& error, std::uint64_t bytes) {
    return VIZ_ERR("write to disk error: " + error.debug_text(true) +
                   ", buffer_size: " + std::to_string(bytes));
}

// The write of one batch as a task of its own, on a descriptor of its own (the attempt may close
// its file meanwhile).
Task<CrateResult<WrittenBatch>> write_batch(std::shared_ptr<vizuzaror_base::OpenFile> file,
                                            Pieces pieces) {
    const std::uint64_t started = vizuzaror_base::elapsed_micros();
    if (auto written = write_all(file->fd(), pieces); !written)
        co_return std::unexpected(write_error(written.error(), byte_count(pieces)));
    co_return WrittenBatch{std::move(pieces), started};
}

}  // namespace

Task<CrateResult<std::shared_ptr<DownloadNoticeContext>>>
ClientNativeDownloadStreamShared::alloc_context(std::optional<std::uint64_t> content_size,
                                                NotifyHandle notify, SharedExtraInfo extra_info) {
    {
        auto record = co_await extra_info->write();
        auto cost = co_await (*record)->update_header_receive_time_micro_sec_cost();
        if (!cost) co_return std::unexpected(std::move(cost.error()));
        if (content_size) {
            auto set = co_await (*record)->set_header_content_size(*content_size);
            if (!set) co_return std::unexpected(std::move(set.error()));
        }
    }
    co_return std::make_shared<DownloadNoticeContext>(
        content_size, std::move(notify), std::make_shared<std::atomic<std::uint64_t>>(0),
        std::move(extra_info), vizuzaror_base::elapsed_micros(), true);
}

Task<CrateResult<void>> ClientNativeDownloadStreamShared::write_to_disk(
    vizuzaror_base::OpenFile& file, std::vector<std::vector<std::uint8_t>>& pieces,
    const SharedExtraInfo& extra_info) {
    const std::uint64_t started = vizuzaror_base::elapsed_micros();
    if (auto written = write_all(file.fd(), pieces); !written)
        co_return std::unexpected(write_error(written.error(), byte_count(pieces)));
    pieces.clear();
    co_return co_await count_write(extra_info, started);
}

namespace {

// A future polled through a pointer, so that a race leaves it alive.
template <vizuzaror_base::Future F>
struct Borrowed {
    F* future;
    auto poll(vizuzaror_base::Context& cx) { return future->poll(cx); }
};

using ChunkOutcome = CrateResult<std::optional<std::vector<std::uint8_t>>>;

// The wait for the response's next chunk, at most `max_wait` each, with one sleep kept across
// waits: a sleep (a task and a timer of its own) per chunk would cost more than the chunk's own
// handling. A sleep that ends before the wait has lasted `max_wait` is followed by one for the
// rest; one that a chunk beat runs on for the waits after it.
class ChunkWait {
  public:
    explicit ChunkWait(std::uint64_t max_wait) : max_wait_(max_wait) {}

    // The chunk; the time-out error of CrossedAsyncSleep::time_out when none came in time.
    Task<ChunkOutcome> next(TraitStreamResponse& response) {
        const std::uint64_t deadline = vizuzaror_base::elapsed_micros() + max_wait_;
        auto chunk = response.next_chunk_byte();
        for (;;) {
            if (!sleep_) {
                const std::uint64_t now = vizuzaror_base::elapsed_micros();
                sleep_.emplace(vizuzaror_base::box_future(
                    CrossedAsyncSleep::from_micro_sec(deadline - std::min(now, deadline))));
            }
            auto raced = co_await vizuzaror_base::race(Borrowed<decltype(chunk)>{&chunk},
                                                       Borrowed<SleepFuture>{&*sleep_});
            if (raced.first_won()) co_return std::move(raced.first());
            sleep_.reset();
            if (auto& slept = raced.second(); !slept)
                co_return std::unexpected(std::move(slept.error()));
            if (vizuzaror_base::elapsed_micros() >= deadline)
                co_return std::unexpected(vizuzaror_future_running::detail::time_out_error(
                    CrossedDuration::from_micros(max_wait_)));
        }
    }

  private:
    using SleepFuture = vizuzaror_base::BoxFuture<CrateResult<void>>;
    std::uint64_t max_wait_;
    std::optional<SleepFuture> sleep_;
};

// The loop itself, on the caller's objects (references: GCC 12 lets a lambda inside a coroutine
// capture the parameters as they were before the frame's copies).
Task<CrateResult<void>> transfer_loop(vizuzaror_base::OpenFile& file, TraitStreamResponse& response,
                                      DownloadNoticeContext& notice,
                                      std::atomic<std::uint64_t>& attempt_byte_counter,
                                      const std::string& debug_path) {
    const SharedExtraInfo& extra_info = notice.extra_info;
    CrateResult<std::uint64_t> buffer_size;
    {
        auto record = co_await extra_info->read();
        buffer_size = co_await (*record)->disk_buffer_size();
    }
    if (!buffer_size) co_return std::unexpected(std::move(buffer_size.error()));
    CrateResult<std::uint64_t> max_wait;
    {
        auto record = co_await extra_info->read();
        max_wait = co_await (*record)->max_wait_buffer_micro_sec();
    }
    if (!max_wait) co_return std::unexpected(std::move(max_wait.error()));
    DiskBatch batch;
    // One batch in flight: it is written by a task of its own while the next one fills.
    std::optional<vizuzaror_base::BoxFuture<CrateResult<WrittenBatch>>> in_flight;
    auto batch_file = std::make_shared<vizuzaror_base::OpenFile>(::dup(file.fd()));
    ChunkWait chunk_wait(*max_wait);
    for (;;) {
        auto next = chunk_wait.next(response);
        auto chunk = co_await std::move(next);
        if (!chunk)
            co_return std::unexpected(VIZ_ERR("buffer_max_wait_micro_sec, debug path: " +
                                              debug_path + ", error: " + chunk.error().detailed() +
                                              ", time micro sec: " + std::to_string(*max_wait)));
        const bool ended = !*chunk;
        if (!ended) {
            {
                auto record = co_await extra_info->write();
                auto counted = co_await (*record)->update_add_stream_buffer_count();
                if (!counted) co_return counted;
            }
            attempt_byte_counter.fetch_add((*chunk)->size());
            notice.downloading_byte_counter->fetch_add((*chunk)->size());
            batch.add(**std::move(chunk), response);
            if (batch.bytes <= *buffer_size) continue;
        }
        if (in_flight) {
            auto done = co_await std::move(*in_flight);
            in_flight.reset();
            if (!done) co_return std::unexpected(std::move(done.error()));
            if (auto counted = co_await count_write(extra_info, done->started); !counted)
                co_return counted;
            for (std::vector<std::uint8_t>& piece : done->pieces)
                response.give_back_chunk(std::move(piece));
        }
        if (!ended) {
            if (!batch_file->is_open())
                co_return std::unexpected(write_error(IoError::last_os_error(), batch.bytes));
            in_flight = vizuzaror_future_running::TaskOptimization::spawn_and_wait(
                write_batch(batch_file, std::move(batch.pieces)));
            batch = DiskBatch{};
            continue;
        }
        if (!batch.pieces.empty()) {
            auto written = co_await ClientNativeDownloadStreamShared::write_to_disk(
                file, batch.pieces, extra_info);
            if (!written) co_return written;
        }
        // Writes go straight to the kernel: the end of the body has nothing more to push, and
        // counts as one more write.
        co_return co_await count_write(extra_info, vizuzaror_base::elapsed_micros());
    }
}

}  // namespace

Task<CrateResult<void>> ClientNativeDownloadStreamShared::stream_aggregate(
    vizuzaror_base::OpenFile& file, TraitStreamResponse& response,
    std::shared_ptr<DownloadNoticeContext> notice,
    std::shared_ptr<std::atomic<std::uint64_t>> attempt_byte_counter, std::string debug_path) {
    auto outcome =
        co_await transfer_loop(file, response, *notice, *attempt_byte_counter, debug_path);
    if (!outcome) notice->downloading_byte_counter->fetch_sub(attempt_byte_counter->exchange(0));
    co_return outcome;
}

}  // namespace vudo_udp_proto
