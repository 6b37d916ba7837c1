// A BGRA capture frame (1920x1080 unless given) through the Vidoz adapter's frame observer (the
// ident, the frame store's proxy stub and its write into the channel that a renderer follows)
// beside a bare memcpy of the same bytes into a pre-mapped shared-memory segment, and beside the
// frame store's entry called directly. The adapter and the frame store are loaded from beside
// this program as a host loads them; the observer is the one the adapter registered with the
// stand-in engine. Twenty-one interleaved rounds of 50 frames each; the ratios are the medians of
// each round's own ratio, which a machine whose load drifts between rounds leaves steady. Also
// prints the observer's frames per second and the calling thread's CPU time per frame (the frame
// store writes on it), also beyond the bare copy. Run by hand from its stage:
//   vidoz_observer_write_bench [WIDTHxHEIGHT]

#include <dlfcn.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "proto_google_orrin/business/shared_memory_proto/shared_memory_alloc_result.msg.hpp"
#include "proto_google_orrin/command/module_live_vidoz/to_vidoz_live_client/command_to_vidoz_live_client.msg.hpp"
#include "vidoz_sdk/vidoz_standin_probe.hpp"
#include "vudo_base/plugin_entry_points.hpp"
#include "vudo_shared_memory/memory_map_data.hpp"
#include "vudo_shared_memory/video_ident_memory_render_view.hpp"

namespace reader_alloc_either_data_result = vudo_google_proto::business::shared_memory_proto::
    shared_memory_alloc_result::shared_memory_alloc_result::reader_alloc_either_data_result;

namespace {

namespace client = ::vudo_google_proto::command::module_live_vidoz::to_vidoz_live_client;
using Request = client::command_to_vidoz_live_client::CommandToVidozLiveClientRequest;
namespace req = client::command_to_vidoz_live_client::command_to_vidoz_live_client_request::
    to_live_vidoz_request_either_data;
using Alloc13 = client::to_vidoz_13_alloc_rtc_engine::ToVidoz13AllocRtcEngineRequest;
using SharedMemoryAllocResult = ::vudo_google_proto::business::shared_memory_proto::
    shared_memory_alloc_result::SharedMemoryAllocResult;
namespace ident_ns = ::vudo_google_proto::generic_shared::defined_ident::proto_shared_memory_ident::
    proto_shared_memory_ident;

constexpr int kFrames = 50, kRounds = 21;

double thread_cpu_seconds() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The wall seconds of kFrames steps; adds the calling thread's CPU seconds to `cpu`.
template <class Step>
double seconds_of(Step&& step, std::vector<double>& cpu) {
    const auto start = std::chrono::steady_clock::now();
    const double cpu_start = thread_cpu_seconds();
    for (int n = 0; n < kFrames; ++n) step();
    cpu.push_back(thread_cpu_seconds() - cpu_start);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::int32_t keep(void* ctx, const std::uint8_t* data, std::size_t len) {
    static_cast<std::vector<std::uint8_t>*>(ctx)->assign(data, data + len);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    int width = 1920, height = 1080;
    if (argc > 1 &&
        (std::sscanf(argv[1], "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0))
        return 2;
    // The host's warm-up call loads the adapter; its command 13 registers the observer.
    if (plugin_r_vidoz_adapter_20_0_allow_process_video_buffer(nullptr, 0) != 0) return 1;
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    void* adapter =
        dlopen((self.substr(0, self.rfind('/') + 1) + PLUGIN_FILE).c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!adapter) return 1;
    const auto command = reinterpret_cast<
        decltype(&plugin_c_vidoz_adapter_10_0_process_to_live_vidoz_client_request)>(
        dlsym(adapter, "plugin_c_vidoz_adapter_10_0_process_to_live_vidoz_client_request"));
    Alloc13 alloc;
    alloc.app_id = "app-bench";
    Request request;
    request.to_live_vidoz_request_either_data.emplace(req::AAllocRtcEngine13Request{alloc});
    const auto request_bytes = request.encode_to_vec();
    std::vector<std::uint8_t> answer;
    if (!command || command(request_bytes.data(), request_bytes.size(), &answer, &keep) != 0)
        return 1;
    auto* observer = vidoz::standin::registered_video_frame_observer();
    if (!observer) return 1;

    // The first camera's channel, followed by a renderer that has reported its reader.
    ident_ns::VidozMemoryInfo info;
    info.vidoz_shared_memory_either_data_type =
        ident_ns::vidoz_memory_info::vidoz_shared_memory_either_data_type::VidozDeviceField{1};
    vudo_shared_memory::ProtoSharedMemoryIdent ident;
    ident.shared_memory_type_either_data =
        ident_ns::shared_memory_type_either_data::VidozDataMemoryInfo{info};
    const std::vector<std::uint8_t> ident_bytes = ident.encode_to_vec();
    std::vector<std::uint8_t> reply;
    if (plugin_r_frame_store_12_0_shared_memory_writer_insert(
            ident_bytes.data(), ident_bytes.size(), &reply, &keep) != 0)
        return 1;
    const auto result = SharedMemoryAllocResult::decode(reply);
    if (!result || !result->reader_alloc_either_data_result ||
        result->reader_alloc_either_data_result->index() != 0)
        return 1;
    auto render = vudo_shared_memory::VideoIdentMemoryChannelRenderView::create_from_reader_info(
        std::get<reader_alloc_either_data_result::NewReaderNecessaryInfo>(
            *result->reader_alloc_either_data_result)
            .value);

    const std::size_t size = static_cast<std::size_t>(width) * height * 4;
    std::vector<std::uint8_t> pixels(size, 7);
    vidoz::media::base::VideoFrame frame;
    frame.type = vidoz::media::base::VIDEO_PIXEL_BGRA;
    frame.width = width;
    frame.height = height;
    frame.yStride = width * 4;
    frame.yBuffer = pixels.data();
    const auto through_observer = [&] {
        observer->onCaptureVideoFrame(vidoz::media::VIDEO_SOURCE_CAMERA_PRIMARY, frame);
    };
    const auto through_store = [&] {
        if (plugin_r_frame_store_12_2_shared_memory_writer_write_data(
                ident_bytes.data(), ident_bytes.size(), pixels.data(), width, height, 4, 0,
                false) != 0)
            std::abort();
    };
    through_observer();
    if (!render || !render->read_video_data_via_reader()) return 1;
    for (int n = 0; n < 8; ++n) through_observer();

    auto segment = vudo_shared_memory::MemoryMapData::create_shared_memory(
        vudo_shared_memory::SharedMemoryNecessaryInfo::from_mapping_size(size));
    if (!segment) return 1;
    std::uint8_t* mapped = segment->get_data_ptr();
    std::memset(mapped, 0, size);

    std::vector<double> copies, observed, stored, to_copy, to_store, copy_cpus, observed_cpus,
        stored_cpus;
    for (int round = 0; round < kRounds; ++round) {
        copies.push_back(seconds_of(
            [&] {
                std::memcpy(mapped, pixels.data(), size);
                asm volatile("" : : "r"(mapped) : "memory");
            },
            copy_cpus));
        observed.push_back(seconds_of(through_observer, observed_cpus));
        stored.push_back(seconds_of(through_store, stored_cpus));
        to_copy.push_back(observed.back() / copies.back());
        to_store.push_back(observed.back() / stored.back());
    }
    const double bytes = static_cast<double>(size) * kFrames;
    std::printf("%dx%d frames\n", width, height);
    std::printf("memcpy into a mapped segment: %.2f GB/s\n", bytes / median(copies) / 1e9);
    std::printf("observer into the frame store: %.2f GB/s\n", bytes / median(observed) / 1e9);
    std::printf("frame store entry 12_2 alone: %.2f GB/s\n", bytes / median(stored) / 1e9);
    std::sort(to_copy.begin(), to_copy.end());
    std::printf("time ratio observer / memcpy: %.2f, rounds from %.2f to %.2f (goal at most 1.2)\n",
                median(to_copy), to_copy.front(), to_copy.back());
    std::printf("time ratio observer / frame store entry: %.2f\n", median(to_store));
    const double cpu_micros = median(observed_cpus) / kFrames * 1e6;
    std::printf("observer: %.0f frames/s, %.1f us CPU a frame, %.1f us beyond the memcpy\n",
                kFrames / median(observed), cpu_micros,
                cpu_micros - median(copy_cpus) / kFrames * 1e6);
    std::printf("frame store entry alone: %.1f us CPU a frame\n",
                median(stored_cpus) / kFrames * 1e6);
    return 0;
}
