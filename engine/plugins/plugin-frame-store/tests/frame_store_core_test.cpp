// The frame store's manager in one process: the clean-up of earlier days' directories in a
// temporary tree, and many threads writing, inserting, removing, reading back and listing at
// once (run under ThreadSanitizer too).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "frame_store/frame_shared_memory_manager.hpp"
#include "frame_store/frame_store_clean_up.hpp"
#include "shm_test_support.hpp"
#include "vizuzaror_base/async/park_on_future.hpp"

using frame_store::FrameSharedMemoryManager;
using vizuzaror_base::park_on_future;
namespace fs = std::filesystem;

namespace {

// A "memory-shared" directory with today's subdirectory, in a fresh temporary tree.
struct Tree {
    fs::path base = fs::path(testing::TempDir()) /
                    ("frame-store-" + std::to_string(::getpid()) + "-" +
                     testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::path root = base / "memory-shared";
    fs::path today = root / "2026-12-20";

    Tree() {
        fs::remove_all(base);
        fs::create_directories(today);
    }
    ~Tree() { fs::remove_all(base); }
    static void file(const fs::path& path) {
        fs::create_directories(path.parent_path());
        std::ofstream(path) << "frame";
    }
    std::set<std::string> clean() const {
        return frame_store::FrameStoreCleanUp::remove_stale_directories(today.string());
    }
};

}  // namespace

TEST(FrameStoreCleanUp, OnlyTodayRemovesNothing) {
    Tree tree;
    Tree::file(tree.today / "kept.png");
    EXPECT_TRUE(tree.clean().empty());
    EXPECT_TRUE(fs::exists(tree.today / "kept.png"));
}

TEST(FrameStoreCleanUp, EarlierDaysGoAndTodayStays) {
    Tree tree;
    Tree::file(tree.today / "kept.png");
    Tree::file(tree.root / "2026-12-18" / "old.png");
    Tree::file(tree.root / "2026-12-19" / "deep" / "old.png");
    // A file directly in the directory goes alone; the directory and today's stay.
    Tree::file(tree.root / "stray.bin");
    // A day whose name begins like today's is another day.
    Tree::file(tree.root / "2026-12-20-copy" / "old.png");
    const std::set<std::string> expected = {
        (tree.root / "2026-12-18").string(), (tree.root / "2026-12-19" / "deep").string(),
        (tree.root / "2026-12-20-copy").string(), (tree.root / "stray.bin").string()};
    EXPECT_EQ(tree.clean(), expected);
    EXPECT_TRUE(fs::exists(tree.today / "kept.png"));
    EXPECT_FALSE(fs::exists(tree.root / "2026-12-18"));
    EXPECT_FALSE(fs::exists(tree.root / "2026-12-19" / "deep"));
    EXPECT_FALSE(fs::exists(tree.root / "stray.bin"));
    EXPECT_FALSE(fs::exists(tree.root / "2026-12-20-copy"));
}

TEST(FrameStoreCleanUp, ALinkOutOfTheDirectoryLeavesTheOutsideAlone) {
    Tree tree;
    Tree::file(tree.base / "outside" / "precious.png");
    fs::create_directory_symlink(tree.base / "outside", tree.root / "link-out");
    // A link to today's directory is removed as a link; today stays whole.
    Tree::file(tree.today / "kept.png");
    fs::create_directory_symlink(tree.today, tree.root / "link-today");
    tree.clean();
    EXPECT_TRUE(fs::exists(tree.base / "outside" / "precious.png"));
    EXPECT_TRUE(fs::exists(tree.today / "kept.png"));
}

TEST(FrameStoreManager, ThreadsWriteInsertRemoveReadBackAndListAtOnce) {
    const FrameSharedMemoryManager manager = FrameSharedMemoryManager::once_cell_default_manager();
    constexpr std::uint32_t kSources = 4;
    for (std::uint32_t s = 0; s < kSources; ++s)
        ASSERT_TRUE(park_on_future(FrameSharedMemoryManager::call_writer_insert(
            manager.m_channels, shm_test::tencent_ident(s))));
    std::atomic<bool> writers_done{false};
    std::atomic<int> written{0};
    std::vector<std::thread> threads;
    for (std::uint32_t t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            const auto meta =
                frame_store::VideoDataMeta::from_video_meta_info(32 + 8 * (t % 2), 16, 4, 0, 1);
            const std::vector<std::uint8_t> pixels(vudo_shared_memory::video_frame_u8_count(meta),
                                                   static_cast<std::uint8_t>(t));
            const std::vector<std::uint8_t> ident =
                shm_test::tencent_ident(t % kSources).encode_to_vec();
            for (int n = 0; n < 100; ++n)
                if (park_on_future(FrameSharedMemoryManager::call_writer_write_data(
                        manager.m_channels, manager.m_samples, ident, meta, pixels)))
                    ++written;
        });
    std::thread other([&] {
        for (int n = 0; !writers_done; ++n) {
            const auto ident = shm_test::tencent_ident(100 + n % 3);
            (void)park_on_future(
                FrameSharedMemoryManager::call_writer_insert(manager.m_channels, ident));
            (void)park_on_future(FrameSharedMemoryManager::call_writer_read_data(
                manager.m_channels, shm_test::tencent_ident(n % kSources)));
            (void)park_on_future(
                FrameSharedMemoryManager::call_writer_filled_capture_request(manager.m_channels));
            (void)park_on_future(
                FrameSharedMemoryManager::call_writer_remove(manager.m_channels, ident));
        }
    });
    for (auto& thread : threads) thread.join();
    writers_done = true;
    other.join();
    EXPECT_EQ(written.load(), 800);
    auto listed = park_on_future(
        FrameSharedMemoryManager::call_writer_filled_capture_request(manager.m_channels));
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->capturing_shared_memory_ident.size(), kSources);
}
