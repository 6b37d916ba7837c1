// A reading process for the live Tencent frame case: one render view on the reader information
// in <file> (the encoded message), reading the newest frame until it has seen <count> distinct
// frames of the stand-in camera, each checked against the pattern of the number it carries.
// Prints at the end
//   reads <reads> bad <frames unlike their pattern> backwards <steps back> distinct <count>
//   tencent_pattern_reader <file> <count>

#include <sched.h>

#include <chrono>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "trtc_sdk/trtc_standin_probe.hpp"
#include "vudo_shared_memory/video_ident_memory_render_view.hpp"

using namespace vudo_shared_memory;

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    auto info = ProtoReaderNecessaryInfo::decode(bytes);
    if (!info) return 2;
    const std::uint64_t wanted = std::stoull(argv[2]);

    VideoIdentMemoryManagerRenderView manager;
    auto handle = manager.alloc_or_get_memory_ident_reader(*info);
    if (!handle) {
        std::cout << "error " << handle.error().compact() << std::endl;
        return 1;
    }
    const std::size_t size =
        std::size_t{trtc::standin::kPreviewWidth} * trtc::standin::kPreviewHeight * 4;
    std::vector<char> expected(size);
    std::uint64_t reads = 0, bad = 0, backwards = 0, distinct = 0;
    std::uint32_t last = 0;
    VideoDataWithMeta frame;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (distinct < wanted) {
        if (std::chrono::steady_clock::now() > deadline) {
            std::cout << "stuck at " << distinct << " after " << reads << std::endl;
            return 3;
        }
        auto view = (*handle)->try_write();
        if (!view) return 4;
        auto reader = (*view)->read_video_data_via_reader();
        if (!reader || !(*reader)->read_memory_video_data_into(frame) || frame.m_data.size() < 4) {
            sched_yield();
            continue;
        }
        const auto* pixels = reinterpret_cast<const char*>(frame.m_data.data());
        const std::uint32_t number = trtc::standin::pattern_frame_number(pixels);
        trtc::standin::fill_test_pattern(expected.data(), trtc::standin::kPreviewWidth,
                                         trtc::standin::kPreviewHeight, number);
        if (frame.m_data.size() != size || !std::equal(expected.begin(), expected.end(), pixels))
            ++bad;
        if (reads > 0 && number < last) ++backwards;
        if (reads == 0 || number != last) ++distinct;
        last = number;
        ++reads;
    }
    std::cout << "reads " << reads << " bad " << bad << " backwards " << backwards << " distinct "
              << distinct << std::endl;
    return 0;
}
