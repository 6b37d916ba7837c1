// A reading process on one frame channel of the Tencent adapter, given its reader information
// (url-safe hex of the encoded message): it reads the newest frame until it has seen <count>
// different frames, checks each against the stand-in cloud's camera pattern of its number and
// prints
//   frames <count> size <width>x<height> bad <frames off the pattern> backwards <steps back>
//   tencent_frame_reader <reader information> <count>

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <string>
#include <vector>

#include "trtc_sdk/trtc_standin_probe.hpp"
#include "vizuzaror_base/values/url_safe_hex.hpp"
#include "vudo_shared_memory/video_ident_memory_render_view.hpp"

using namespace vudo_shared_memory;

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    const auto bytes = vizuzaror_base::StringByteShip::from_string_url_safe_to_byte(argv[1]);
    if (!bytes) return 2;
    auto info = ProtoReaderNecessaryInfo::decode(*bytes);
    if (!info) return 2;
    const std::uint64_t count = std::stoull(argv[2]);

    VideoIdentMemoryManagerRenderView manager;
    auto handle = manager.alloc_or_get_memory_ident_reader(*info);
    if (!handle) {
        std::cout << "error " << handle.error().compact() << std::endl;
        return 1;
    }
    std::uint64_t distinct = 0, bad = 0, backwards = 0;
    std::uint32_t last = 0;
    VideoDataWithMeta frame;
    std::vector<char> expected;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (distinct < count) {
        if (std::chrono::steady_clock::now() > deadline) {
            std::cout << "stuck at " << distinct << std::endl;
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
        if (distinct > 0 && number == last) continue;
        expected.resize(std::size_t{frame.m_meta.m_width} * frame.m_meta.m_height * 4);
        trtc::standin::fill_test_pattern(expected.data(), frame.m_meta.m_width,
                                         frame.m_meta.m_height, number);
        if (expected.size() != frame.m_data.size() ||
            !std::equal(expected.begin(), expected.end(), pixels))
            ++bad;
        if (distinct > 0 && number < last) ++backwards;
        last = number;
        ++distinct;
    }
    std::cout << "frames " << distinct << " size " << frame.m_meta.m_width << "x"
              << frame.m_meta.m_height << " bad " << bad << " backwards " << backwards << std::endl;
    return 0;
}
