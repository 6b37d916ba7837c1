// The reader entries across processes: a separate engine process writes numbered frames into
// shared memory, and this host reads them through reader addresses as the add-on's glue does.

#include "frame_reader/frame_reader_entries.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "child_process.hpp"
#include "fresh_process.hpp"
#include "programs/test_frame.hpp"
#include "shm_test_support.hpp"
#include "vizuzaror_base/async/future_crossed.hpp"
#include "vizuzaror_base/settings/const_value_directory.hpp"
#include "vizuzaror_base/settings/file_log_path.hpp"
#include "vizuzaror_base/texts/url_safe_hex.hpp"
#include "vizuzaror_future_running/const_run_time_native.hpp"

using frame_reader::FrameReaderReaderMutexManager;
using shm_test::ChildProcess;

namespace {

// A setter that copies the frame and remembers where it was handed.
struct CopySink {
    std::vector<std::uint8_t> bytes;
    const std::uint8_t* at = nullptr;
    std::int32_t answer = 0;
    int calls = 0;

    static std::int32_t set(void* ctx, const std::uint8_t* data, std::size_t length) {
        auto* sink = static_cast<CopySink*>(ctx);
        ++sink->calls;
        sink->at = data;
        sink->bytes.assign(data, data + length);
        return sink->answer;
    }
};

struct Frame {
    std::int32_t result = 0;
    std::uint64_t width = 11, height = 12, size = 13, rotation = 14;
    bool is_rgba = false;
};

Frame read_direct(std::uint64_t address, CopySink& sink) {
    Frame f;
    f.result = plugin_g_frame_reader_40_03_read_data_from_address(
        address, &f.width, &f.height, &f.size, &f.rotation, &f.is_rgba, &sink, &CopySink::set);
    return f;
}

Frame read_cached(std::uint64_t address, CopySink& sink) {
    Frame f;
    f.result = plugin_g_frame_reader_40_02_read_data_from_cached_address(
        address, &f.width, &f.height, &f.size, &f.rotation, &f.is_rgba, &sink, &CopySink::set);
    return f;
}

std::optional<std::uint64_t> alloc(const std::string& text) {
    std::uint64_t address = 0;
    if (plugin_g_frame_reader_40_00_alloc_or_get_frame_reader_with_proto_info(
            reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), &address) != 0)
        return std::nullopt;
    return address;
}

// An engine process of one channel and its reader information as hexadecimal.
struct Engine {
    ChildProcess process{{ENGINE_VIEW_WRITER}};
    std::string info;

    Engine() {
        auto line = process.read_line_starting("info ");
        if (line) info = line->substr(5);
    }
    // Writes numbered frames; the segment names by slot size.
    std::map<std::uint64_t, std::string> write(std::uint32_t width, std::uint32_t height,
                                               int frames) {
        process.write_line("write " + std::to_string(width) + " " + std::to_string(height) + " " +
                           std::to_string(frames));
        std::map<std::uint64_t, std::string> keys;
        auto line = process.read_line_starting("wrote ");
        EXPECT_TRUE(line) << "the engine wrote nothing";
        if (!line) return keys;
        std::istringstream entries(line->substr(line->find(" keys ") + 6));
        std::string entry;
        while (std::getline(entries, entry, ','))
            keys[std::stoull(entry.substr(0, entry.find(':')))] = entry.substr(entry.find(':') + 1);
        return keys;
    }
};

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

vizuzaror_base::Task<vizuzaror_base::CrateResult<std::string>> drop_error(std::uint64_t address) {
    const auto cell = FrameReaderReaderMutexManager::once_cell_arc_default_self_sync();
    auto manager = co_await cell->m_manager.write();
    auto dropped = co_await manager->drop_reader(address);
    co_return dropped;
}

vizuzaror_base::Task<vizuzaror_base::CrateResult<void>> reset_manager() {
    const auto cell = FrameReaderReaderMutexManager::once_cell_arc_default_self_sync();
    auto manager = co_await cell->m_manager.write();
    manager->reset();
    co_return vizuzaror_base::CrateResult<void>();
}

vizuzaror_base::Task<vizuzaror_base::CrateResult<std::size_t>> instances_of_writer_ident() {
    const auto cell = FrameReaderReaderMutexManager::once_cell_arc_default_self_sync();
    auto manager = co_await cell->m_manager.read();
    co_return manager->instance_count(shm_test::tencent_ident(7));
}

// How many lines of this process's log file hold `text`.
std::size_t log_lines_with(const std::string& text) {
    std::ifstream in(vizuzaror_base::ConstValueDirectory::get_log_directory_path() + "/" +
                     vizuzaror_base::FileLogPath::once_file_log_path().m_file_name);
    std::size_t count = 0;
    for (std::string line; std::getline(in, line);)
        if (line.find(text) != std::string::npos) ++count;
    return count;
}

template <class T>
vizuzaror_base::CrateResult<T> run(vizuzaror_base::Task<vizuzaror_base::CrateResult<T>> task) {
    return vizuzaror_future_running::ConstRunTimeNative::block_on_future<T>(
        vizuzaror_base::box_future(std::move(task)));
}

class FrameReaderEntries : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(run(reset_manager())); }
    void TearDown() override { (void)run(reset_manager()); }
};

}  // namespace

TEST_F(FrameReaderEntries, FramesArriveInOrderAndTheCacheGrowsOnlyForLargerFrames) {
    Engine engine;
    ASSERT_FALSE(engine.info.empty());
    // Lower-case hexadecimal is accepted.
    const auto address = alloc(lower(engine.info));
    ASSERT_TRUE(address);

    CopySink sink;
    // Nothing written yet: the read fails before the setter.
    EXPECT_EQ(read_direct(*address, sink).result, -2);
    EXPECT_EQ(sink.calls, 0);

    std::uint64_t last = 0;
    for (int round = 0; round < 3; ++round) {
        engine.write(1280, 720, 5);
        const Frame f = read_direct(*address, sink);
        ASSERT_EQ(f.result, 0);
        EXPECT_EQ(f.width, 1280u);
        EXPECT_EQ(f.height, 720u);
        EXPECT_EQ(f.size, 3'686'400u);
        EXPECT_EQ(f.rotation, 0u);
        EXPECT_TRUE(f.is_rgba);
        ASSERT_EQ(sink.bytes.size(), 3'686'400u);
        EXPECT_TRUE(shm_test_frame::intact(sink.bytes));
        const std::uint64_t sequence = shm_test_frame::sequence_of(sink.bytes);
        EXPECT_GT(sequence, last);
        last = sequence;
    }

    Frame f = read_cached(*address, sink);
    ASSERT_EQ(f.result, 0);
    EXPECT_EQ(sink.bytes.size(), 3'686'400u);
    EXPECT_TRUE(shm_test_frame::intact(sink.bytes));
    const std::uint8_t* cache = sink.at;

    engine.write(640, 360, 3);
    f = read_cached(*address, sink);
    ASSERT_EQ(f.result, 0);
    EXPECT_EQ(f.size, 921'600u);
    EXPECT_EQ(sink.bytes.size(), 921'600u);
    EXPECT_EQ(sink.at, cache) << "the smaller frame reuses the cached buffer";
    EXPECT_TRUE(shm_test_frame::intact(sink.bytes));
    EXPECT_GT(shm_test_frame::sequence_of(sink.bytes), last);

    engine.write(1920, 1080, 3);
    f = read_cached(*address, sink);
    ASSERT_EQ(f.result, 0);
    EXPECT_EQ(f.width, 1920u);
    EXPECT_EQ(f.size, 8'294'400u);
    EXPECT_EQ(sink.bytes.size(), 8'294'400u);
    EXPECT_TRUE(shm_test_frame::intact(sink.bytes));
}

TEST_F(FrameReaderEntries, TenAllocationsShareNineInstancesInRotation) {
    Engine engine;
    engine.write(64, 32, 2);
    std::vector<std::uint64_t> addresses;
    for (int n = 0; n < 10; ++n) {
        const auto address = alloc(engine.info);
        ASSERT_TRUE(address);
        addresses.push_back(*address);
    }
    EXPECT_EQ(std::set<std::uint64_t>(addresses.begin(), addresses.end()).size(), 10u);
    EXPECT_EQ(run(instances_of_writer_ident()).value_or(0), 9u);

    // Instances are told apart by their cached buffers: the tenth address reads through the
    // first instance's cache, the second through its own.
    std::vector<const std::uint8_t*> caches;
    for (const std::uint64_t address : addresses) {
        CopySink sink;
        ASSERT_EQ(read_cached(address, sink).result, 0);
        caches.push_back(sink.at);
    }
    EXPECT_EQ(caches[9], caches[0]);
    EXPECT_EQ(std::set<const std::uint8_t*>(caches.begin(), caches.end()).size(), 9u);

    // Dropping addresses keeps the instances: the next allocation still shares, and makes none.
    for (const std::uint64_t address : addresses)
        EXPECT_EQ(plugin_g_frame_reader_40_01_drop_frame_reader_with_address(address), 0);
    const auto again = alloc(engine.info);
    ASSERT_TRUE(again);
    EXPECT_EQ(run(instances_of_writer_ident()).value_or(0), 9u);
    // A dropped number is never issued again.
    EXPECT_GT(*again, *std::max_element(addresses.begin(), addresses.end()));
}

TEST_F(FrameReaderEntries, NewReaderInformationForAnIdentRemovesItsOldAddresses) {
    Engine first, second;  // two channels of one ident
    ASSERT_NE(first.info, second.info);
    first.write(64, 32, 2);
    second.write(64, 32, 2);
    const auto old_a = alloc(first.info), old_b = alloc(first.info);
    ASSERT_TRUE(old_a && old_b);
    const auto fresh = alloc(second.info);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(run(instances_of_writer_ident()).value_or(0), 1u);

    CopySink sink;
    for (const std::uint64_t gone : {*old_a, *old_b}) {
        EXPECT_EQ(read_direct(gone, sink).result, -2);
        const auto dropped = run(drop_error(gone));
        ASSERT_FALSE(dropped);
        std::ostringstream hex;
        hex << std::uppercase << std::hex << gone;
        EXPECT_TRUE(shm_test::contains(dropped.error().detailed(),
                                       "reader ticket not found: 0x" + hex.str()))
            << dropped.error().detailed();
        EXPECT_EQ(plugin_g_frame_reader_40_01_drop_frame_reader_with_address(gone), -1);
    }
    EXPECT_EQ(sink.calls, 0);
    EXPECT_EQ(read_direct(*fresh, sink).result, 0);
    EXPECT_EQ(plugin_g_frame_reader_40_01_drop_frame_reader_with_address(*fresh), 0);
    EXPECT_EQ(plugin_g_frame_reader_40_01_drop_frame_reader_with_address(*fresh), -1);
}

TEST_F(FrameReaderEntries, ASetterThatRefusesFailsTheReadAndKeepsTheAddress) {
    Engine engine;
    engine.write(64, 32, 2);
    const auto address = alloc(engine.info);
    ASSERT_TRUE(address);
    CopySink sink;
    sink.answer = -5;
    Frame f = read_direct(*address, sink);
    EXPECT_EQ(f.result, -2);
    EXPECT_EQ(f.width, 11u) << "out-parameters stay as they were";
    EXPECT_EQ(f.size, 13u);
    EXPECT_EQ(read_cached(*address, sink).result, -1);
    sink.answer = 0;
    EXPECT_EQ(read_direct(*address, sink).result, 0);
    EXPECT_EQ(read_cached(*address, sink).result, 0);
}

TEST_F(FrameReaderEntries, ASlotHeaderThatPromisesMoreThanTheSlotHoldsIsRefused) {
    Engine engine;
    const auto keys = engine.write(64, 32, 4);
    ASSERT_EQ(keys.size(), 1u);
    const auto address = alloc(engine.info);
    ASSERT_TRUE(address);
    CopySink sink;
    ASSERT_EQ(read_direct(*address, sink).result, 0);
    const int calls = sink.calls;

    // Every slot's height, from outside our code, to 64 times what the slot was made for.
    const auto& [each_size, link] = *keys.begin();
    const std::string script =
        "import mmap,os,struct,sys\n"
        "f=open('/dev/shm/'+sys.argv[1].lstrip('/'),'r+b')\n"
        "m=mmap.mmap(f.fileno(),os.fstat(f.fileno()).st_size)\n"
        "for i in range(4): struct.pack_into('<I',m,592+i*int(sys.argv[2])+4,2048)\n"
        "m.close()\n";
    ChildProcess python({"/usr/bin/python3", "-c", script, link, std::to_string(each_size)});
    ASSERT_EQ(python.wait(), 0);

    EXPECT_EQ(read_direct(*address, sink).result, -2);
    EXPECT_EQ(read_cached(*address, sink).result, -1);
    EXPECT_EQ(sink.calls, calls) << "no byte of the altered slot reached the setter";
    // The engine's next frames are whole again.
    engine.write(64, 32, 4);
    EXPECT_EQ(read_direct(*address, sink).result, 0);
    EXPECT_EQ(sink.bytes.size(), 64u * 32u * 4u);
}

TEST_F(FrameReaderEntries, UnknownAddressesAndTheIntegerRoundTrip) {
    CopySink sink;
    EXPECT_EQ(read_direct(987'654'321, sink).result, -2);
    EXPECT_EQ(read_cached(987'654'321, sink).result, -1);
    EXPECT_EQ(plugin_g_frame_reader_40_01_drop_frame_reader_with_address(987'654'321), -1);
    EXPECT_EQ(sink.calls, 0);
    EXPECT_EQ(plugin_g_frame_reader_42_00_test_log_all_readers(), 0);
    const std::string bad = "zz";
    std::uint64_t address = 77;
    EXPECT_EQ(plugin_g_frame_reader_40_00_alloc_or_get_frame_reader_with_proto_info(
                  reinterpret_cast<const std::uint8_t*>(bad.data()), bad.size(), &address),
              -1);
    EXPECT_EQ(address, 77u);
    for (const std::uint64_t value :
         {std::uint64_t{0}, std::uint64_t{1} << 63, ~std::uint64_t{0}}) {
        std::uint64_t out = 5;
        EXPECT_EQ(plugin_g_frame_reader_41_00_print_address_with_integer(value, &out), 0);
        EXPECT_EQ(out, value);
    }
}

// Direct reads on four threads while allocations, drops and a reset run (for ThreadSanitizer).
TEST_F(FrameReaderEntries, DirectReadsRunBesideAllocationsDropsAndAReset) {
    Engine engine;
    engine.write(64, 32, 4);
    const auto shared = alloc(engine.info);
    ASSERT_TRUE(shared);
    std::atomic<int> reads{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t)
        readers.emplace_back([&] {
            CopySink sink;
            for (int n = 0; n < 200; ++n)
                if (read_direct(*shared, sink).result == 0) reads.fetch_add(1);
        });
    for (int n = 0; n < 20; ++n) {
        const auto address = alloc(engine.info);
        ASSERT_TRUE(address);
        EXPECT_EQ(plugin_g_frame_reader_40_01_drop_frame_reader_with_address(*address), 0);
        EXPECT_EQ(plugin_g_frame_reader_42_00_test_log_all_readers(), 0);
    }
    ASSERT_TRUE(run(reset_manager()));
    for (auto& thread : readers) thread.join();
    EXPECT_GT(reads.load(), 0);
    CopySink sink;
    EXPECT_EQ(read_direct(*shared, sink).result, -2) << "the reset forgot every address";
}

TEST_F(FrameReaderEntries, ADirectReadFailingOnEveryCallIsLoggedOncePerWindow) {
    // The throttled printer's key must be idle: an earlier test's failing reads keep it paused.
    test_support::in_fresh_process([&] {
        const std::string marker = "reader ticket not found: 0xDEAD0047";
        // The log file is named after the process id, and an earlier process with the same id on
        // the same day wrote to the same file: only the lines this test adds count.
        const std::size_t before = log_lines_with(marker);
        CopySink sink;
        for (int n = 0; n < 50; ++n) ASSERT_EQ(read_direct(0xDEAD0047, sink).result, -2);
        // The window's print runs on the runtime: wait for it, then the other calls stay recorded.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (log_lines_with(marker) == before && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        EXPECT_EQ(log_lines_with(marker), before + 1);
        for (int n = 0; n < 50; ++n) ASSERT_EQ(read_direct(0xDEAD0047, sink).result, -2);
        EXPECT_EQ(log_lines_with(marker), before + 1);
    });
}

TEST_F(FrameReaderEntries, ATestImageWithoutTheCommandHubStillWritesItsFrameFacts) {
    CopySink sink;
    std::uint64_t width = 30, height = 20, size = 0, rotation = 9;
    bool rgba = false;
    EXPECT_EQ(plugin_g_frame_reader_40_04_rand_data_from_cached_address(
                  64, &width, &height, &size, &rotation, &rgba, &sink, &CopySink::set),
              -1);
    EXPECT_EQ(size, 30u * 20u * 4u);
    EXPECT_EQ(rotation, 0u);
    EXPECT_TRUE(rgba);
    EXPECT_EQ(sink.calls, 0);
}
