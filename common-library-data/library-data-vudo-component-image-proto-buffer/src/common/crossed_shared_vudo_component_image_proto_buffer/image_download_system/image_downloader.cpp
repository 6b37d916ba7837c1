// The retried download: a factory of attempts that number themselves from a shared atomic
// counter, each running one GET as a spawned task and waiting for it, under the framework's
// retry routine; the bytes of the first attempt that succeeds are decoded once.

#include "vudo_image_proto_buffer/image_downloader.hpp"

#include <atomic>
#include <memory>

#include "vizuzaror_base/logging/log_macros.hpp"
#include "vizuzaror_future_running/crossed_async_sleep.hpp"
#include "vizuzaror_future_running/task_optimization.hpp"
#include "vudo_web_client/client_web_builder.hpp"

namespace vudo_image_proto_buffer {

namespace {

using vizuzaror_base::CrateError;
using vizuzaror_base::CrateResult;
using vizuzaror_base::Task;
using vudo_image_buffer::BufferedImageError;
using vudo_image_buffer::BufferedImageErrorMethod;
using Bytes = std::vector<std::uint8_t>;
using AttemptCounter = std::shared_ptr<std::atomic<std::size_t>>;

// Downloads an image's bytes in repeated attempts and decodes them once. download_image_size_limit
// awaits download_image_retried, whose factory makes a new one_attempt for each try, and that runs
// download_image_to_buffer as a task of its own. The attempts share only an atomic counter, which
// numbers them in error texts. Only a failed fetch leads to another try, since decoding happens
// after the retry routine has returned.
Task<CrateResult<Bytes>> one_attempt(std::string url, AttemptCounter counter,
                                     std::uint64_t body_max_bytes) {
    // fetch_add returns the value before the addition, so numbering starts at 0: the first attempt
    // reports "count: 0" and the third "count: 2".
    const std::size_t number = counter->fetch_add(1);
    auto waiting = vizuzaror_future_running::TaskOptimization::spawn_and_wait(
        ImageDownloader::download_image_to_buffer(url, body_max_bytes));
    auto fetched = co_await std::move(waiting);
    if (fetched) co_return std::move(*fetched);
    // The cause is flattened into text, followed by the network error's code name and the attempt
    // number, so callers get a message and not a nested error.
    co_return std::unexpected(CrateError::from_str(VIZ_POS_MSG(
        fetched.error().detailed() + ", " +
        BufferedImageErrorMethod::to_code_ident_string(BufferedImageError::NetworkError) +
        ", count: " + std::to_string(number))));
}

}  // namespace

Task<CrateResult<vudo_image_buffer::BufferedImage>> ImageDownloader::download_image_size_limit(
    std::string url, std::uint64_t attempt_count, std::uint32_t bound, ImageDownloadLimits limits) {
    auto retried = download_image_retried(std::move(url), attempt_count, limits);
    auto bytes = co_await std::move(retried);
    if (!bytes) co_return std::unexpected(std::move(bytes.error()));
    auto image = vudo_image_buffer::BufferedImage::from_img_buffer_size_limited(*bytes, bound);
    bytes->clear();
    co_return image;
}

Task<CrateResult<Bytes>> ImageDownloader::download_image_retried(std::string url,
                                                                 std::uint64_t attempt_count,
                                                                 ImageDownloadLimits limits) {
    auto counter = std::make_shared<std::atomic<std::size_t>>(0);
    const std::uint64_t body_max_bytes = limits.m_body_max_bytes;
    // The factory may be called several times, so it keeps its own URL and gives each attempt a
    // copy. The counter is captured as a shared pointer: every attempt raises the same number,
    // where a plain value would restart the count.
    auto maker = [url, counter, body_max_bytes] {
        return one_attempt(url, counter, body_max_bytes);
    };
    // The limit applies to each attempt and not to the whole download: with the default of 900
    // seconds and an attempt_count of 3, the attempts alone may take up to 2700 seconds.
    auto retried = vizuzaror_future_running::CrossedAsyncSleep::future_retry_with_time_limited(
        std::move(maker), vizuzaror_future_running::RetryMaxCount{attempt_count},
        vizuzaror_future_running::RetryTimeLimitSec{limits.m_attempt_time_limit_sec});
    co_return co_await std::move(retried);
}

Task<CrateResult<Bytes>> ImageDownloader::download_image_to_buffer(std::string url,
                                                                   std::uint64_t body_max_bytes) {
    VIZ_LOG_INFO("download_image_to_buffer from url: {}", url);
    auto client_future = vudo_web_client::ClientWebBuilder::get_tcp_client();
    auto client = co_await std::move(client_future);
    if (!client) co_return std::unexpected(std::move(client.error()));
    // The client stays a local of this coroutine until the GET has ended, so the pending request
    // cannot outlive it.
    auto got_future = client->get_body(url, body_max_bytes);
    auto got = co_await std::move(got_future);
    if (got) co_return std::move(*got);
    // Tells the two stages apart in the message: "response error" means that no response had
    // begun, "byte convert error" that one had begun but its body could not be read to the end.
    if (!got.error().m_response_started)
        co_return std::unexpected(CrateError::from_str(
            VIZ_POS_MSG("response error: " + got.error().m_debug_text + ", img url: " + url)));
    co_return std::unexpected(CrateError::from_str(
        VIZ_POS_MSG("byte convert error: " + got.error().m_debug_text + ", img url: " + url)));
}

}  // namespace vudo_image_proto_buffer
