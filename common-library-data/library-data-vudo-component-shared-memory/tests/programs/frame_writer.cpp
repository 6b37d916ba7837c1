// A writer process: creates a video channel, prints its description as hexadecimal, waits for
// "go" on standard input, writes the numbered test frames (retrying a frame while no slot is
// free), prints what it wrote and keeps the channel until its standard input ends.
//   frame_writer <width> <height> <slots> <frames>

#include <sched.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "programs/test_frame.hpp"
#include "vizuzaror_base/texts/url_safe_hex.hpp"
#include "vudo_shared_memory/video_shared_data.hpp"

using namespace vudo_shared_memory;

int main(int argc, char** argv) {
    if (argc != 5) return 2;
    const auto width = static_cast<std::uint32_t>(std::stoul(argv[1]));
    const auto height = static_cast<std::uint32_t>(std::stoul(argv[2]));
    const auto slots = static_cast<std::uint32_t>(std::stoul(argv[3]));
    const std::uint64_t frames = std::stoull(argv[4]);
    const auto meta = VideoDataMeta::from_video_meta_info(width, height, 4, 0, 1);
    auto info = VideoMemoryNecessaryInfo::from_video_info(meta);
    info.m_extra.m_paralleled_size = slots;
    auto writer = VideoSharedDataWriter::create_writer(info, ProtoSharedMemoryIdent{});
    if (!writer) {
        std::cout << "error " << writer.error().compact() << std::endl;
        return 1;
    }
    const auto bytes = to_record_bytes(info);
    std::cout << "info " << vizuzaror_base::StringByteShip::from_byte_to_string_url_safe(bytes)
              << std::endl;
    std::string line;
    if (!std::getline(std::cin, line) || line != "go") return 0;

    std::vector<std::uint8_t> frame(video_frame_u8_count(meta));
    std::uint64_t dropped = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (std::uint64_t sequence = 0; sequence < frames; ++sequence) {
        shm_test_frame::fill(frame, sequence);
        while (!writer->write_memory_data(frame.data(), meta)) {
            ++dropped;
            if (std::chrono::steady_clock::now() > deadline) {
                std::cout << "stuck at " << sequence << std::endl;
                return 3;
            }
            sched_yield();
        }
    }
    std::cout << "written " << frames << " dropped " << dropped << std::endl;
    while (std::getline(std::cin, line)) {
    }
    return 0;
}
