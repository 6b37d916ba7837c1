// A reading process with one render view on the reader information it is given (hexadecimal
// of the encoded message): prints "ready", then reads the newest frame through the view's reader
// until it has seen frame <last>, printing "following <slot size>" whenever the view moves to a
// larger writer (after it has reported it to the engine), and at the end
//   reads <count> bad <torn frames> backwards <sequence steps back> last <sequence>
//   render_view_reader <reader information> <last>

#include <sched.h>

#include <chrono>
#include <iostream>
#include <string>

#include "programs/test_frame.hpp"
#include "vizuzaror_base/texts/url_safe_hex.hpp"
#include "vudo_shared_memory/video_ident_memory_render_view.hpp"

using namespace vudo_shared_memory;

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    const auto bytes = vizuzaror_base::StringByteShip::from_string_url_safe_to_byte(argv[1]);
    if (!bytes) return 2;
    auto info = ProtoReaderNecessaryInfo::decode(*bytes);
    if (!info) return 2;
    const std::uint64_t last = std::stoull(argv[2]);

    VideoIdentMemoryManagerRenderView manager;
    auto handle = manager.alloc_or_get_memory_ident_reader(*info);
    if (!handle) {
        std::cout << "error " << handle.error().compact() << std::endl;
        return 1;
    }
    std::cout << "ready" << std::endl;

    std::uint64_t reads = 0, bad = 0, backwards = 0, seen = 0, following = 0;
    VideoDataWithMeta frame;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (reads == 0 || seen < last) {
        if (std::chrono::steady_clock::now() > deadline) {
            std::cout << "stuck at " << seen << " after " << reads << std::endl;
            return 3;
        }
        auto view = (*handle)->try_write();
        if (!view) return 4;
        auto reader = (*view)->read_video_data_via_reader();
        if (!reader || !(*reader)->read_memory_video_data_into(frame)) {
            sched_yield();
            continue;
        }
        if (const std::uint64_t size = (*reader)->necessary_info().each_size(); size != following) {
            following = size;
            std::cout << "following " << size << std::endl;
        }
        const std::uint64_t sequence = shm_test_frame::sequence_of(frame.m_data);
        if (!shm_test_frame::intact(frame.m_data)) ++bad;
        if (reads > 0 && sequence < seen) ++backwards;
        seen = sequence;
        ++reads;
    }
    std::cout << "reads " << reads << " bad " << bad << " backwards " << backwards << " last "
              << seen << std::endl;
    return 0;
}
