// The plug-in's paint cycle in pepper-host's browser, in one process with a frame store that
// holds one 1280 x 720 frame: the time from a flush's completion to the instance's next flush
// with "micro_sec" 0 (one read of the frame into the image, one paint) beside a memcpy of the
// frame's bytes; then the rate at which an instance with an interval paints beside
// 1e6 / (interval + flush delay). Medians; ratios printed.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "frame_store/frame_shared_memory_manager.hpp"
#include "pepper_host/host_script.hpp"
#include "programs/block_frame.hpp"
#include "shm_test_support.hpp"
#include "vizuzaror_base/async/park_on_future.hpp"
#include "vizuzaror_base/texts/message_text.hpp"
#include "vudo_proto_helpers/launch_types.hpp"
#include "vudo_shared_memory/video_ident_memory_render_view.hpp"

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::uint32_t kWidth = 1280, kHeight = 720;
constexpr int kFlushDelayMs = 10;
constexpr int kIntervalUs = 20000;

void run_for(pepper_host::PepperBrowser& browser, std::chrono::milliseconds span) {
    const auto end = Clock::now() + span;
    while (Clock::now() < end) {
        browser.loop().run_due_tasks();
        browser.loop().wait(end);
    }
}

// A memcpy of the frame's bytes out of the mapped slot into a buffer kept between copies, each
// after `pause` as the cycle's copy comes after the flush delay (0: back to back, warm caches).
double median_memcpy_us(const vudo_shared_memory::ProtoReaderNecessaryInfo& info,
                        std::chrono::milliseconds pause) {
    vudo_shared_memory::VideoIdentMemoryManagerRenderView views;
    auto view = views.alloc_or_get_memory_ident_reader(info);
    if (!view) return 0.0;
    auto channel = (*view)->try_write();
    if (!channel) return 0.0;
    auto reader = (*channel)->read_video_data_via_reader();
    if (!reader) return 0.0;
    auto frame = (*reader)->read_memory_video_data_quick();
    if (!frame) return 0.0;
    std::vector<std::uint8_t> target(frame->m_data.size());
    std::vector<double> times;
    for (int n = 0; n < 150; ++n) {
        std::this_thread::sleep_for(pause);
        const auto start = Clock::now();
        std::memcpy(target.data(), frame->m_data.data(), frame->m_data.size());
        asm volatile("" : : "r"(target.data()) : "memory");
        times.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main() {
    const auto manager = frame_store::FrameSharedMemoryManager::manager();
    const auto ident = shm_test::tencent_ident(1280);
    auto inserted = vizuzaror_base::park_on_future(
        frame_store::FrameSharedMemoryManager::call_writer_insert(manager->m_channels, ident));
    namespace alloc_ns = ::vudo_google_proto::business::shared_memory_proto::
        shared_memory_alloc_result::shared_memory_alloc_result::reader_alloc_either_data_result;
    if (!inserted || !inserted->reader_alloc_either_data_result) return 1;
    const auto& reader_info =
        std::get<alloc_ns::NewReaderNecessaryInfo>(*inserted->reader_alloc_either_data_result)
            .value;
    const std::string info = vizuzaror_base::proto_to_compress_url_safe_string(reader_info);
    const auto frame = pepper_test::block_frame(kWidth, kHeight, 1, false);
    if (!vizuzaror_base::park_on_future(
            frame_store::FrameSharedMemoryManager::call_writer_write_data(
                manager->m_channels, manager->m_samples, ident.encode_to_vec(),
                frame_store::VideoDataMeta::from_video_meta_info(kWidth, kHeight, 4, 0, 0), frame)))
        return 1;

    pepper_host::MainLoop loop;
    pepper_host::BrowserOptions options;
    options.module_path = PEPPER_PLUGIN;
    options.flush_delay = std::chrono::milliseconds(kFlushDelayMs);
    pepper_host::PepperBrowser browser(options, loop);
    if (browser.load_module()) return 2;
    // Logs at error level only, into a scratch root.
    char root[] = "/tmp/pepper-bench-XXXXXX";
    if (!::mkdtemp(root)) return 3;
    vudo_proto_helpers::PepperParameterRequest parameter;
    parameter.pepper_directory_config.service_rooting_directory_path = root;
    parameter.log_level_pepper_info.log_level_field = 2;
    parameter.console_log_output = false;
    const std::string attributes = " reader_info=" + info + " pepper_arg=" +
                                   vizuzaror_base::proto_to_compress_url_safe_string(parameter);

    pepper_host::run_command_line(
        browser, "embed rate 1280 720" + attributes + " micro_sec=" + std::to_string(kIntervalUs));
    run_for(browser, std::chrono::milliseconds(500));
    const std::uint64_t painted_before = browser.find_embed("rate")->painted;
    const auto rate_start = Clock::now();
    run_for(browser, std::chrono::milliseconds(3000));
    const double seconds = std::chrono::duration<double>(Clock::now() - rate_start).count();
    const double painted =
        static_cast<double>(browser.find_embed("rate")->painted - painted_before) / seconds;
    const double expected = 1e6 / (kIntervalUs + kFlushDelayMs * 1000.0);

    pepper_host::run_command_line(browser, "embed cycle 1280 720" + attributes + " micro_sec=0");
    pepper_host::run_command_line(browser, "destroy rate");
    run_for(browser, std::chrono::milliseconds(2000));
    std::vector<std::int64_t> gaps = browser.find_embed("cycle")->gaps_us;
    std::sort(gaps.begin(), gaps.end());
    const double cycle = gaps.empty() ? 0.0 : static_cast<double>(gaps[gaps.size() / 2]);
    const double paced = median_memcpy_us(reader_info, std::chrono::milliseconds(kFlushDelayMs));
    const double warm = median_memcpy_us(reader_info, std::chrono::milliseconds(0));

    std::printf(
        "1280x720 read-and-paint cycle: %.0f us (median of %zu); memcpy of the frame out of its "
        "slot after %d ms: %.0f us, ratio %.2f; back to back: %.0f us, ratio %.2f\n",
        cycle, gaps.size(), kFlushDelayMs, paced, paced > 0 ? cycle / paced : 0.0, warm,
        warm > 0 ? cycle / warm : 0.0);
    std::printf("painted rate: %.2f / s, 1e6 / (%d us + %d ms) = %.2f / s, ratio %.3f\n", painted,
                kIntervalUs, kFlushDelayMs, expected, painted / expected);
    std::fflush(stdout);
    _exit(0);
}
