// An engine process with one engine view: prints the reader information as hexadecimal, then
// follows commands on standard input, one a line, answering each with one line:
//   write <width> <height> <frames>  writes numbered test frames (retrying while no slot is
//                                    free) and answers "wrote <frames> keys <key>:<name>,..."
//   age <seconds>                    moves the view's clock forward; answers "aged"
// The view's clock stands still between ages (at the monotonic second of the start), so how long
// the writes take never ages a writer.
// It ends, dropping the view, when its standard input ends.

#include <sched.h>

#include <atomic>
#include <chrono>
#include <iostream>
#include <sstream>
#include <string>

#include "programs/test_frame.hpp"
#include "shm_test_support.hpp"
#include "vizuzaror_base/texts/url_safe_hex.hpp"
#include "vudo_shared_memory/video_ident_memory_engine_view.hpp"

using namespace vudo_shared_memory;

namespace {

const std::int64_t g_start = SharedMemoryClockMethod::monotonic_seconds();
std::atomic<std::int64_t> g_offset{0};
std::int64_t aged_clock() { return g_start + g_offset.load(); }

std::string table_text(const VideoIdentMemoryChannelEngineView& view) {
    std::string text;
    for (const auto& [key, entry] : view.writer_table()) {
        if (!text.empty()) text += ",";
        text += std::to_string(key) + ":" +
                shm_test::link_name_text(entry.m_writer.necessary_info().m_shared_memory_info);
    }
    return text;
}

}  // namespace

int main() {
    auto view = VideoIdentMemoryChannelEngineView::create_from_proto_ident(
        shm_test::tencent_ident(7), &aged_clock);
    if (!view) {
        std::cout << "error " << view.error().compact() << std::endl;
        return 1;
    }
    const auto info =
        view->generate_channel_info().to_proto_render_reader_channel_info(view->ident());
    std::cout << "info "
              << vizuzaror_base::StringByteShip::from_byte_to_string_url_safe(info.encode_to_vec())
              << std::endl;

    std::uint64_t sequence = 0;
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream words(line);
        std::string command;
        words >> command;
        if (command == "age") {
            std::int64_t seconds = 0;
            words >> seconds;
            g_offset += seconds;
            std::cout << "aged" << std::endl;
            continue;
        }
        std::uint32_t width = 0, height = 0;
        std::uint64_t frames = 0;
        words >> width >> height >> frames;
        const auto meta = VideoDataMeta::from_video_meta_info(width, height, 4, 0, 1);
        std::vector<std::uint8_t> frame(video_frame_u8_count(meta));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        for (std::uint64_t n = 0; n < frames; ++n, ++sequence) {
            shm_test_frame::fill(frame, sequence);
            while (!view->write_memory_video_data_via_update(meta, frame)) {
                if (std::chrono::steady_clock::now() > deadline) {
                    std::cout << "stuck at " << sequence << std::endl;
                    return 3;
                }
                sched_yield();
            }
        }
        std::cout << "wrote " << frames << " keys " << table_text(*view) << std::endl;
    }
    return 0;
}
