// An engine process with an engine view and a reading process with a render view: the reader
// follows the engine's writers as frames grow, sees only whole frames in order, and the smaller
// writer's segment goes only after the reader has reported the larger one and the smaller one
// has been idle for more than six seconds of the engine's clock.

#include <gtest/gtest.h>

#include <sstream>

#include "child_process.hpp"
#include "shm_test_support.hpp"
#include "vudo_shared_memory/video_ident_memory_engine_view.hpp"

using namespace vudo_shared_memory;
using shm_test::ChildProcess;
using shm_test::contains;

namespace {

// "wrote <n> keys <key>:<name>,..." as key to segment name.
std::map<std::uint64_t, std::string> keys_of_line(const std::optional<std::string>& line) {
    std::map<std::uint64_t, std::string> keys;
    EXPECT_TRUE(line && line->rfind("wrote ", 0) == 0) << line.value_or("(nothing)");
    if (!line) return keys;
    std::istringstream entries(line->substr(line->find(" keys ") + 6));
    std::string entry;
    while (std::getline(entries, entry, ','))
        keys[std::stoull(entry.substr(0, entry.find(':')))] = entry.substr(entry.find(':') + 1);
    return keys;
}

std::uint64_t key_of(std::uint32_t width, std::uint32_t height) {
    return video_slot_size_key(VideoDataMeta::from_video_meta_info(width, height, 4, 0, 1));
}

}  // namespace

TEST(VideoIdentViewProcesses, TheRenderViewFollowsGrowthAndTheSmallerWriterGoes) {
    ChildProcess engine({ENGINE_VIEW_WRITER});
    const auto info = engine.read_line_starting("info ");
    ASSERT_TRUE(info) << "no reader information";
    ChildProcess reader({RENDER_VIEW_READER, info->substr(5), "180"});
    ASSERT_EQ(reader.read_line_starting("ready"), "ready");

    const std::uint64_t k720 = key_of(1280, 720), k1080 = key_of(1920, 1080);
    engine.write_line("write 1280 720 60");
    auto keys = keys_of_line(engine.read_line_starting("wrote "));
    ASSERT_EQ(keys.size(), 1u);
    ASSERT_TRUE(keys.contains(k720));
    const std::string link_720 = keys[k720];
    EXPECT_EQ(reader.read_line_starting("following "), "following " + std::to_string(k720));

    engine.write_line("write 640 360 60");
    EXPECT_EQ(keys_of_line(engine.read_line_starting("wrote ")).size(), 1u);
    engine.write_line("write 1920 1080 60");
    keys = keys_of_line(engine.read_line_starting("wrote "));
    EXPECT_EQ(keys.size(), 2u);
    EXPECT_EQ(reader.read_line_starting("following "), "following " + std::to_string(k1080));
    EXPECT_TRUE(shm_test::segment_exists(link_720));

    // The reader has reported the 1080p writer; two minutes later the 720p writer goes.
    engine.write_line("age 120");
    EXPECT_EQ(engine.read_line_starting("aged"), "aged");
    engine.write_line("write 1920 1080 1");
    keys = keys_of_line(engine.read_line_starting("wrote "));
    EXPECT_EQ(keys.size(), 1u);
    EXPECT_TRUE(keys.contains(k1080));
    EXPECT_FALSE(shm_test::segment_exists(link_720));

    const auto summary = reader.read_line_starting("reads ");
    ASSERT_TRUE(summary);
    EXPECT_TRUE(contains(*summary, " bad 0 backwards 0 last 180")) << *summary;
    EXPECT_EQ(reader.wait(), 0);
    engine.close_input();
    EXPECT_EQ(engine.wait(), 0);
    EXPECT_FALSE(shm_test::segment_exists(keys[k1080]));
}
