// A reader process: opens the channel of a writer's description and reads until it has seen the
// last frame, checking every frame's CRC. Modes: "copy" (a new buffer per read), "reuse" (one
// buffer kept between reads), "slow" (checks the frame in place, twice, while holding its mark).
// Prints "ready" once the channel is open, then "reads <n> bad <n> last <sequence>".
//   frame_reader <description hex> <mode> <frames>

#include <sched.h>

#include <chrono>
#include <iostream>
#include <string>

#include "programs/test_frame.hpp"
#include "vizuzaror_base/texts/url_safe_hex.hpp"
#include "vudo_shared_memory/video_shared_data.hpp"

using namespace vudo_shared_memory;

namespace {

// The frame of one read, checked; nothing when no frame could be read.
std::optional<std::pair<bool, std::uint64_t>> read_once(const VideoSharedDataReader& reader,
                                                        const std::string& mode,
                                                        VideoDataWithMeta& kept) {
    if (mode == "copy") {
        auto frame = reader.read_memory_video_data_with_meta();
        if (!frame) return std::nullopt;
        return std::pair{shm_test_frame::intact(frame->m_data),
                         shm_test_frame::sequence_of(frame->m_data)};
    }
    if (mode == "reuse") {
        if (!reader.read_memory_video_data_into(kept)) return std::nullopt;
        return std::pair{shm_test_frame::intact(kept.m_data),
                         shm_test_frame::sequence_of(kept.m_data)};
    }
    auto index = reader.acquire_newest_read_index();
    if (!index) return std::nullopt;
    auto view = reader.slot_frame_view(*index);
    std::optional<std::pair<bool, std::uint64_t>> out;
    if (view) {
        const bool first = shm_test_frame::intact(view->m_data);
        const bool second = shm_test_frame::intact(view->m_data);
        out = std::pair{first && second, shm_test_frame::sequence_of(view->m_data)};
    }
    (void)reader.release_read_index(*index);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) return 2;
    auto bytes = vizuzaror_base::StringByteShip::from_string_url_safe_to_byte(argv[1]);
    if (!bytes) return 2;
    auto info = from_record_bytes<VideoMemoryNecessaryInfo>(*bytes);
    if (!info) return 2;
    const std::string mode = argv[2];
    const std::uint64_t last = std::stoull(argv[3]) - 1;
    auto reader = VideoSharedDataReader::create_reader(*info, ProtoSharedMemoryIdent{});
    if (!reader) {
        std::cout << "error " << reader.error().compact() << std::endl;
        return 1;
    }
    std::cout << "ready" << std::endl;
    VideoDataWithMeta kept;
    std::uint64_t reads = 0, bad = 0, newest = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (newest != last && std::chrono::steady_clock::now() < deadline) {
        const auto frame = read_once(*reader, mode, kept);
        if (!frame) {
            sched_yield();
            continue;
        }
        ++reads;
        if (!frame->first)
            ++bad;
        else if (frame->second > newest)
            newest = frame->second;
    }
    std::cout << "reads " << reads << " bad " << bad << " last " << newest << std::endl;
    return bad == 0 && newest == last ? 0 : 1;
}
