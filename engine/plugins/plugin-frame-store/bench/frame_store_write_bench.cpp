// The frame store's per-frame write (entry 12_2: decode, the blocking bridge, the table and
// channel locks, the read of a renderer's report, the copy and the frame sample) beside a bare
// memcpy into a pre-mapped shared-memory segment of the same size, at 1080p RGBA. Five interleaved
// rounds of 200 frames each; prints the medians and their ratio. Run by hand:
//   plugin_frame_store_write_bench

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "frame_store/frame_shared_memory_manager.hpp"
#include "vudo_base/plugin_entry_points.hpp"
#include "vudo_shared_memory/memory_map_data.hpp"
#include "vudo_shared_memory/video_ident_memory_render_view.hpp"

namespace reader_alloc_either_data_result = vudo_google_proto::business::shared_memory_proto::
    shared_memory_alloc_result::shared_memory_alloc_result::reader_alloc_either_data_result;

namespace {

constexpr std::uint32_t kWidth = 1920, kHeight = 1080;
constexpr int kFrames = 200, kRounds = 5;

template <class Step>
double seconds_of(Step&& step) {
    const auto start = std::chrono::steady_clock::now();
    for (int n = 0; n < kFrames; ++n) step();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main() {
    const std::size_t size = std::size_t{kWidth} * kHeight * 4;
    const std::vector<std::uint8_t> frame(size, 7);

    auto segment = vudo_shared_memory::MemoryMapData::create_shared_memory(
        vudo_shared_memory::SharedMemoryNecessaryInfo::from_mapping_size(size));
    if (!segment) return 1;
    std::uint8_t* mapped = segment->get_data_ptr();
    std::memset(mapped, 0, size);

    vudo_shared_memory::ProtoSharedMemoryIdent ident;
    const std::vector<std::uint8_t> ident_bytes = ident.encode_to_vec();
    std::vector<std::uint8_t> reply;
    const auto keep = [](void* ctx, const std::uint8_t* data, std::size_t len) -> std::int32_t {
        static_cast<std::vector<std::uint8_t>*>(ctx)->assign(data, data + len);
        return 0;
    };
    if (plugin_c_frame_store_12_0_shared_memory_writer_insert(
            ident_bytes.data(), ident_bytes.size(), &reply, keep) != 0)
        return 1;
    const auto write = [&] {
        return plugin_c_frame_store_12_2_shared_memory_writer_write_data(
            ident_bytes.data(), ident_bytes.size(), frame.data(), kWidth, kHeight, 4, 0, true);
    };
    // A renderer follows the channel and has reported its reader, as in a running class.
    auto alloc = frame_store::SharedMemoryAllocResult::decode(reply);
    if (!alloc) return 1;
    const auto& info = std::get<reader_alloc_either_data_result::NewReaderNecessaryInfo>(
                           *alloc->reader_alloc_either_data_result)
                           .value;
    auto render =
        vudo_shared_memory::VideoIdentMemoryChannelRenderView::create_from_reader_info(info);
    if (!render || write() != 0 || !render->read_video_data_via_reader()) return 1;
    for (int n = 0; n < 8; ++n) (void)write();

    std::vector<double> copies, writes;
    for (int round = 0; round < kRounds; ++round) {
        copies.push_back(seconds_of([&] {
            std::memcpy(mapped, frame.data(), size);
            asm volatile("" : : "r"(mapped) : "memory");
        }));
        writes.push_back(seconds_of([&] {
            if (write() != 0) std::abort();
        }));
    }
    const double copy = median(copies), entry = median(writes);
    const double bytes = static_cast<double>(size) * kFrames;
    std::printf("memcpy into a mapped segment: %.2f GB/s\n", bytes / copy / 1e9);
    std::printf("entry 12_2 write: %.2f GB/s\n", bytes / entry / 1e9);
    std::printf("time ratio write / memcpy: %.2f (goal at most 1.2)\n", entry / copy);
    return 0;
}
