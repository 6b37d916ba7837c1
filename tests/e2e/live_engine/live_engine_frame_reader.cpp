// A reading process on one frame channel of a live engine, given its reader information
// (url-safe hex of the encoded message): it reads the newest frame until it has seen <count>
// different frames, checks each against the camera pattern of its number of the SDK stand-in
// that made it, and prints
//   frames <count> size <width>x<height> rgba <0|1> bad <frames off the pattern>
//   backwards <steps back in number>
//   live_engine_frame_reader <tencent|vidoz> <reader information> <count>

#include <sched.h>

#include <chrono>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "trtc_sdk/trtc_standin_probe.hpp"
#include "vidoz_sdk/vidoz_standin_probe.hpp"
#include "vizuzaror_base/texts/url_safe_hex.hpp"
#include "vudo_shared_memory/video_ident_memory_render_view.hpp"

using namespace vudo_shared_memory;

namespace {

// The frame number a frame of the stand-in's pattern carries, and that pattern's frame.
struct Pattern {
    std::uint32_t (*number)(const std::uint8_t* pixels);
    void (*fill)(std::uint8_t* pixels, std::uint32_t width, std::uint32_t height, bool rgba,
                 std::uint32_t number);
};

// The Tencent cloud's camera gives BGRA frames.
constexpr Pattern kTencent{
    [](const std::uint8_t* pixels) {
        return trtc::standin::pattern_frame_number(reinterpret_cast<const char*>(pixels));
    },
    [](std::uint8_t* pixels, std::uint32_t width, std::uint32_t height, bool,
       std::uint32_t number) {
        trtc::standin::fill_test_pattern(reinterpret_cast<char*>(pixels), width, height, number);
    }};
constexpr Pattern kVidoz{
    [](const std::uint8_t* pixels) { return vidoz::standin::camera_pattern_number(pixels); },
    [](std::uint8_t* pixels, std::uint32_t width, std::uint32_t height, bool rgba,
       std::uint32_t number) {
        vidoz::standin::fill_camera_pattern(pixels, static_cast<int>(width),
                                            static_cast<int>(height), rgba, number);
    }};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) return 2;
    const std::string_view sdk = argv[1];
    if (sdk != "tencent" && sdk != "vidoz") return 2;
    const Pattern& pattern = sdk == "tencent" ? kTencent : kVidoz;
    const auto bytes = vizuzaror_base::StringByteShip::from_string_url_safe_to_byte(argv[2]);
    if (!bytes) return 2;
    auto info = ProtoReaderNecessaryInfo::decode(*bytes);
    if (!info) return 2;
    const std::uint64_t count = std::stoull(argv[3]);

    VideoIdentMemoryManagerRenderView manager;
    auto handle = manager.alloc_or_get_memory_ident_reader(*info);
    if (!handle) {
        std::cout << "error " << handle.error().compact() << std::endl;
        return 1;
    }
    std::uint64_t seen = 0, bad = 0, backwards = 0;
    std::uint32_t last = 0;
    VideoDataWithMeta frame;
    std::vector<std::uint8_t> expected;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (seen < count) {
        if (std::chrono::steady_clock::now() > deadline) {
            std::cout << "stuck after " << seen << " frames" << std::endl;
            return 3;
        }
        auto view = (*handle)->try_write();
        if (!view) return 4;
        auto reader = (*view)->read_video_data_via_reader();
        if (!reader || !(*reader)->read_memory_video_data_into(frame) || frame.m_data.size() < 4) {
            sched_yield();
            continue;
        }
        const std::uint32_t number = pattern.number(frame.m_data.data());
        if (seen > 0 && number == last) {
            sched_yield();
            continue;
        }
        if (seen > 0 && number < last) ++backwards;
        expected.resize(std::size_t{frame.m_meta.m_width} * frame.m_meta.m_height * 4);
        pattern.fill(expected.data(), frame.m_meta.m_width, frame.m_meta.m_height,
                     frame.m_meta.m_is_rgba != 0, number);
        if (frame.m_data != expected) ++bad;
        last = number;
        ++seen;
    }
    std::cout << "frames " << seen << " size " << frame.m_meta.m_width << "x"
              << frame.m_meta.m_height << " rgba " << int(frame.m_meta.m_is_rgba) << " bad " << bad
              << " backwards " << backwards << std::endl;
    return 0;
}
