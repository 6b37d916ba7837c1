// An engine process with the frame store's manager: inserts one channel, prints its reader
// information ("info <hex>"), then follows commands on standard input, one a line:
//   blocks <width> <height> <rotation> <rgba 0|1> <seed>   writes one block frame; "wrote"
//   frames <width> <height> <count>                        writes count frames; "wrote"
// and ends when its standard input ends.

#include <iostream>
#include <sstream>
#include <string>

#include "block_frame.hpp"
#include "frame_store/frame_shared_memory_manager.hpp"
#include "shm_test_support.hpp"
#include "vizuzaror_base/async/park_on_future.hpp"
#include "vizuzaror_base/texts/message_text.hpp"

using frame_store::FrameSharedMemoryManager;

int main() {
    const auto manager = FrameSharedMemoryManager::manager();
    const auto ident = shm_test::tencent_ident(67);
    auto inserted = vizuzaror_base::park_on_future(
        FrameSharedMemoryManager::call_writer_insert(manager->m_channels, ident));
    namespace alloc_ns = ::vudo_google_proto::business::shared_memory_proto::
        shared_memory_alloc_result::shared_memory_alloc_result::reader_alloc_either_data_result;
    if (!inserted || !inserted->reader_alloc_either_data_result ||
        inserted->reader_alloc_either_data_result->index() != 0) {
        std::cout << "error no channel" << std::endl;
        return 1;
    }
    const auto& info =
        std::get<alloc_ns::NewReaderNecessaryInfo>(*inserted->reader_alloc_either_data_result)
            .value;
    std::cout << "info " << vizuzaror_base::proto_to_compress_url_safe_string(info) << std::endl;
    for (std::string line; std::getline(std::cin, line);) {
        std::istringstream words(line);
        std::string command;
        std::uint32_t width = 0, height = 0, rotation = 0, rgba = 0, seed = 0;
        words >> command >> width >> height;
        std::uint32_t count = 1;
        if (command == "blocks")
            words >> rotation >> rgba >> seed;
        else
            words >> count;
        const auto meta = frame_store::VideoDataMeta::from_video_meta_info(
            width, height, 4, rotation, static_cast<std::uint8_t>(rgba));
        bool written = true;
        for (std::uint32_t n = 0; n < count && written; ++n) {
            const auto frame = pepper_test::block_frame(width, height, seed + n, rgba != 0);
            written =
                vizuzaror_base::park_on_future(FrameSharedMemoryManager::call_writer_write_data(
                                                   manager->m_channels, manager->m_samples,
                                                   ident.encode_to_vec(), meta, frame))
                    .has_value();
        }
        std::cout << (written ? "wrote" : "error write") << std::endl;
    }
    return 0;
}
