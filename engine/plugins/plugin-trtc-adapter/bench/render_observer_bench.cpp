// The adapter's two roads to the page and the frame store, run by hand from the stage beside
// the frame store and the command hub:
//   stage-with-frame-store/plugin_trtc_adapter_render_bench [WIDTHxHEIGHT]
// A local frame of the stand-in cloud (1920x1080 unless given) through the adapter's render
// observer into the frame store's channel (with a renderer following it, as in a running class),
// beside a bare memcpy of the same bytes into a pre-mapped shared-memory segment. Five
// interleaved rounds of 200 frames each; prints the medians and their ratio, the observer's
// frames per second and the calling thread's CPU time per frame (the frame store writes on it),
// also beyond the bare copy.
//   stage-with-frame-store/plugin_trtc_adapter_render_bench events
// Network-quality reports of the cloud (the most frequent event of a class) through the event
// handler and the render road to the command hub's 12_0, on the calling thread (the stand-in's
// synchronous mode). Five rounds of 2000 events; prints the median events per second.

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "proto_google_orrin/command/module_live_tencent/to_tencent_live_client/command_to_tencent_live_client.msg.hpp"
#include "trtc_sdk/trtc_standin_probe.hpp"
#include "vudo_base/plugin_entry_points.hpp"
#include "vudo_google_proto/oneof.hpp"
#include "vudo_shared_memory/memory_map_data.hpp"
#include "vudo_shared_memory/video_ident_memory_render_view.hpp"

namespace instance_expand_either_data_request = ::vudo_google_proto::command::module_live_tencent::
    to_tencent_live_client::to_tencent_live_25_instance_expand::
        to_tencent_live25_instance_expand_request::instance_expand_either_data_request;
namespace reader_alloc_either_data_result = vudo_google_proto::business::shared_memory_proto::
    shared_memory_alloc_result::shared_memory_alloc_result::reader_alloc_either_data_result;
namespace shared_memory_type_either_data = vudo_google_proto::generic_shared::defined_ident::
    proto_shared_memory_ident::proto_shared_memory_ident::shared_memory_type_either_data;
namespace tencent_shared_memory_either_data_type =
    vudo_google_proto::generic_shared::defined_ident::proto_shared_memory_ident::
        proto_shared_memory_ident::tencent_memory_info::tencent_shared_memory_either_data_type;
namespace to_tencent_live_response_either_state_data_15 = ::vudo_google_proto::command::
    module_live_tencent::to_tencent_live_client::to_tencent_live_15_alloc_shared_memory_tencent::
        to_tencent_live15_alloc_shared_memory_tencent_response::
            to_tencent_live_response_either_state_data_15;
namespace to_tencent_live_response_either_state_data_26 = ::vudo_google_proto::command::
    module_live_tencent::to_tencent_live_client::to_tencent_live_26_alloc_tencent_live_engine::
        to_tencent_live26_alloc_tencent_live_engine_response::
            to_tencent_live_response_either_state_data_26;

namespace {

namespace client = ::vudo_google_proto::command::module_live_tencent::to_tencent_live_client;
using Request = client::command_to_tencent_live_client::CommandToTencentLiveClientRequest;
using Response = client::command_to_tencent_live_client::CommandToTencentLiveClientResponse;

constexpr int kFrames = 200, kRounds = 5, kEvents = 2000;

double thread_cpu_seconds() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The wall and the calling thread's CPU seconds of kFrames steps.
struct RoundTime {
    double wall;
    double cpu;
};

template <class Step>
RoundTime seconds_of(Step&& step) {
    const auto start = std::chrono::steady_clock::now();
    const double cpu_start = thread_cpu_seconds();
    for (int n = 0; n < kFrames; ++n) step();
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
            thread_cpu_seconds() - cpu_start};
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::int32_t keep(void* ctx, const std::uint8_t* data, std::size_t length) {
    static_cast<std::vector<std::uint8_t>*>(ctx)->assign(data, data + length);
    return 0;
}

// The answer of command Command (its field number in the request and in the response); exits
// on a failed call.
template <std::uint32_t Command, class Value>
auto send(Value value) {
    using RequestAlt = vudo_google_proto::OneofAlternativeOfNumber<
        Command, std::remove_cvref_t<decltype(*Request{}.to_tencent_live_request_either_data)>>;
    using ResponseAlt = vudo_google_proto::OneofAlternativeOfNumber<
        Command, std::remove_cvref_t<decltype(*Response{}.to_tencent_live_response_either_data)>>;
    Request request;
    std::get<RequestAlt>(request.to_tencent_live_request_either_data.emplace(RequestAlt{})).value =
        std::move(value);
    const std::vector<std::uint8_t> bytes = request.encode_to_vec();
    std::vector<std::uint8_t> reply;
    if (plugin_r_trtc_adapter_10_0_process_to_live_tencent_client_request(
            bytes.data(), bytes.size(), &reply, &keep) != 0)
        _exit(1);
    auto response = Response::decode(reply);
    if (!response) _exit(1);
    return std::get<ResponseAlt>(*response->to_tencent_live_response_either_data).value;
}

// Events per second of network-quality reports through the event road.
int time_events() {
    std::vector<double> rates;
    trtc::TRTCQualityInfo local{};
    local.quality = trtc::TRTCQuality_Good;
    trtc::TRTCQualityInfo remote[2] = {};
    for (int round = 0; round < kRounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        for (int n = 0; n < kEvents; ++n)
            trtc::standin::report_room_event(
                [&](trtc::ITRTCCloudCallback& cloud) { cloud.onNetworkQuality(local, remote, 2); });
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        rates.push_back(kEvents / seconds);
    }
    std::printf("network-quality events through the render road: %.0f events/s\n", median(rates));
    std::fflush(stdout);
    _exit(0);
}

}  // namespace

int main(int argc, char** argv) {
    const bool events = argc > 1 && std::string_view(argv[1]) == "events";
    std::uint32_t width = 1920, height = 1080;
    if (argc > 1 && !events && std::sscanf(argv[1], "%ux%u", &width, &height) != 2) return 2;
    if (events) trtc::standin::set_synchronous(true);
    const auto engine = send<26>(client::to_tencent_live_26_alloc_tencent_live_engine::
                                     ToTencentLive26AllocTencentLiveEngineRequest{});
    const std::uint64_t pointer =
        std::get<to_tencent_live_response_either_state_data_26::SuccessTencentLive26Response>(
            *engine.to_tencent_live_response_either_state_data_26)
            .value.engine_pointer;
    client::to_tencent_live_25_instance_expand::ToTencentLive25InstanceExpandRequest expand;
    expand.engine_pointer = pointer;
    std::get<instance_expand_either_data_request::InstanceExpandRequest10Data>(
        expand.instance_expand_either_data_request.emplace(std::in_place_index<1>))
        .value.expand_size = 1;
    send<25>(expand);
    const auto clouds = trtc::standin::live_sub_clouds();
    if (clouds.empty()) return 1;
    if (events) return time_events();

    client::to_tencent_live_15_alloc_shared_memory_tencent::
        ToTencentLive15AllocSharedMemoryTencentRequest alloc;
    alloc.engine_pointer = pointer;
    auto& info = std::get<shared_memory_type_either_data::TencentDataMemoryInfo>(
                     alloc.shared_memory_field.shared_memory_type_either_data.emplace(
                         std::in_place_index<1>))
                     .value;
    std::get<tencent_shared_memory_either_data_type::TencentDeviceField>(
        info.tencent_shared_memory_either_data_type.emplace(std::in_place_index<0>))
        .value = 14;
    const auto allocated = send<15>(alloc);
    const auto& state = *allocated.to_tencent_live_response_either_state_data_15;
    if (state.index() != 0) return 1;
    const auto& result =
        *std::get<to_tencent_live_response_either_state_data_15::SuccessTencentLive15Response>(
             state)
             .value.reader_insert_result.reader_alloc_either_data_result;
    auto render = vudo_shared_memory::VideoIdentMemoryChannelRenderView::create_from_reader_info(
        std::get<reader_alloc_either_data_result::NewReaderNecessaryInfo>(result).value);
    if (!render) return 1;

    const std::size_t size = std::size_t{width} * height * 4;
    std::vector<char> pixels(size, 7);
    trtc::TRTCVideoFrame frame;
    frame.videoFormat = trtc::TRTCVideoPixelFormat_BGRA32;
    frame.bufferType = trtc::TRTCVideoBufferType_Buffer;
    frame.data = pixels.data();
    frame.length = static_cast<std::uint32_t>(size);
    frame.width = width;
    frame.height = height;
    const auto through_observer = [&] {
        if (!trtc::standin::render_local_frame(clouds.back(), &frame)) std::abort();
    };
    through_observer();
    if (!render->read_video_data_via_reader()) return 1;
    for (int n = 0; n < 8; ++n) through_observer();

    auto segment = vudo_shared_memory::MemoryMapData::create_shared_memory(
        vudo_shared_memory::SharedMemoryNecessaryInfo::from_mapping_size(size));
    if (!segment) return 1;
    std::uint8_t* mapped = segment->get_data_ptr();
    std::memset(mapped, 0, size);

    std::vector<double> copies, writes, copy_cpus, write_cpus;
    for (int round = 0; round < kRounds; ++round) {
        const RoundTime copied = seconds_of([&] {
            std::memcpy(mapped, pixels.data(), size);
            asm volatile("" : : "r"(mapped) : "memory");
        });
        const RoundTime written = seconds_of(through_observer);
        copies.push_back(copied.wall);
        copy_cpus.push_back(copied.cpu);
        writes.push_back(written.wall);
        write_cpus.push_back(written.cpu);
    }
    const double copy = median(copies), observed = median(writes);
    const double bytes = static_cast<double>(size) * kFrames;
    const double cpu_micros = median(write_cpus) / kFrames * 1e6;
    std::printf("%ux%u frames\n", width, height);
    std::printf("memcpy into a mapped segment: %.2f GB/s\n", bytes / copy / 1e9);
    std::printf("render observer into the frame store: %.2f GB/s\n", bytes / observed / 1e9);
    std::printf("time ratio observer / memcpy: %.2f (goal at most 1.2)\n", observed / copy);
    std::printf("render observer: %.0f frames/s, %.1f us CPU a frame, %.1f us beyond the memcpy\n",
                kFrames / observed, cpu_micros, cpu_micros - median(copy_cpus) / kFrames * 1e6);
    std::fflush(stdout);
    _exit(0);
}
