// The plug-in in pepper-host, the way a page shows it: a frame store process writes block
// frames, the host embeds the channel's reader information and snapshots what each element
// shows, which ImageMagick compares with the frame sampled and placed where the element must
// show it; the notices files hold what the instances posted.

#include <sys/wait.h>

#include <map>

#include "pepper_test_support.hpp"

using namespace pepper_test;

namespace {

std::string reader_attributes(const Host& host, const std::string& info, const std::string& id,
                              const std::string& extra = "micro_sec=10000") {
    return "reader_info=" + info + " pepper_arg=" + host.arg() + " id=" + id + " " + extra;
}

int exit_status(ChildProcess& child) {
    const int status = child.wait();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(PepperCanvasHost, AFrameIsScaledToFitAndCentredAndTheLastInstanceEndsTheProcess) {
    Writer writer;
    ASSERT_FALSE(writer.info.empty());
    ASSERT_TRUE(writer.blocks(640, 480, 90, false, 1));
    Host host;
    ASSERT_EQ(host.embed("A", 1000, 600, reader_attributes(host, writer.info, "page-a")),
              "ok embed A");
    host.wait(200);
    // Scale 1.25, origin x 80 in the context's pixels, 100 in the element's.
    EXPECT_EQ(differing_pixels(host.snapshot("A"), expected_picture(host.scratch(), 640, 480, 1,
                                                                    "125", 100, 0, 1000, 600)),
              "0");
    EXPECT_NE(host.stats("A").find(" context 721x481 scale 1.25 "), std::string::npos);
    const auto first = host.notices("A");
    ASSERT_GE(first.size(), 3u);
    EXPECT_EQ(std::set<int>(first.begin(), first.begin() + 2), (std::set<int>{2901, 90}));
    EXPECT_EQ(first[2], 2902);

    EXPECT_EQ(host.run("view A 0 0 800 600", "ok view"), "ok view A");
    host.wait(200);
    EXPECT_NE(host.stats("A").find(" context 641x481 scale 1.25 "), std::string::npos);
    EXPECT_EQ(differing_pixels(host.snapshot("A"), expected_picture(host.scratch(), 640, 480, 1,
                                                                    "125", 0, 0, 800, 600)),
              "0");

    host.child().write_line("destroy A");
    EXPECT_EQ(exit_status(host.child()), 0);
    EXPECT_EQ(host.notices("A").back(), 2903);
    EXPECT_EQ(host.log_lines_with("VideoRenderInstance dropped, exit 0, post 2903"), 1u);
}

TEST(PepperCanvasHost, TheIntervalComesFromMicroSec) {
    Host host(1);
    struct Case {
        std::string id, value;
        std::int64_t least_at_least_us, least_below_us;
    };
    // 999 and 2^32 (low 32 bits 0) sleep not at all, 1999 1 ms, a value that is no number keeps
    // 65 ms. A round without a sleep can itself take a millisecond on a loaded machine, so those
    // two are held below the 1 ms one, which sleeps after the same work (0 below: that bound).
    const std::vector<Case> cases = {{"below", "999", 0, 0},
                                     {"one", "1999", 1000, 65000},
                                     {"wrapped", "4294967296", 0, 0},
                                     {"word", "abc", 65000, 1000000}};
    for (const auto& c : cases)
        ASSERT_EQ(host.embed(c.id, 64, 64,
                             "reader_info= pepper_arg=" + host.arg() + " micro_sec=" + c.value),
                  "ok embed " + c.id);
    host.wait(700);
    std::map<std::string, std::int64_t> least;
    for (const auto& c : cases) {
        const std::string stats = host.stats(c.id);
        const auto at = stats.find("least-gap-us ");
        ASSERT_NE(at, std::string::npos) << stats;
        least[c.id] = std::stoll(stats.substr(at + 13));
    }
    for (const auto& c : cases) {
        const std::int64_t below = c.least_below_us ? c.least_below_us : least["one"];
        EXPECT_GE(least[c.id], c.least_at_least_us) << c.value;
        EXPECT_LT(least[c.id], below) << c.value;
    }
    EXPECT_EQ(host.log_lines_with("init arg:"), 4u);
}

TEST(PepperCanvasHost, AnEmbedWithoutReaderInfoGetsNoInstance) {
    Host host;
    EXPECT_EQ(host.embed("A", 100, 100, "id=a micro_sec=1000"), "refused embed A");
    EXPECT_EQ(host.embed("B", 100, 100, ""), "refused embed B");
    EXPECT_EQ(host.embed("C", 100, 100, "reader_infos=x"), "refused embed C");
    EXPECT_EQ(host.run("stats A", "error"), "error stats A: no such embed");
    EXPECT_TRUE(host.notices("A").empty());
    EXPECT_EQ(host.log_lines_with("init arg:"), 0u);
}

TEST(PepperCanvasHost, EmptyOrBadReaderInfoShowsTheTransparentImage) {
    Host host;
    for (const auto& [id, info] : std::vector<std::pair<std::string, std::string>>{
             {"empty", ""}, {"odd", "abc"}, {"nothex", "zz"}, {"notmessage", "ffff"}}) {
        ASSERT_EQ(host.embed(id, 300, 200, "reader_info=" + info + " pepper_arg=" + host.arg()),
                  "ok embed " + id);
        host.wait(100);
        EXPECT_EQ(differing_pixels(host.snapshot(id),
                                   expected_picture(host.scratch(), 0, 0, 0, "0", 0, 0, 300, 200)),
                  "0")
            << id;
        EXPECT_EQ(host.notices(id), std::vector<int>{2901}) << id;
    }
    EXPECT_EQ(host.log_lines_with("init with arg failed: -1"), 4u);
    EXPECT_EQ(host.log_lines_with("plugin_g_pepper_canvas_10_0 register_web_socket_logic error: "),
              4u);
}

TEST(PepperCanvasHost, APureMoveDoesNotRepaintAndASizeChangeMakesANewContext) {
    Writer writer;
    ASSERT_TRUE(writer.blocks(640, 480, 0, false, 3));
    Host host;
    ASSERT_EQ(host.embed("A", 1000, 600, reader_attributes(host, writer.info, "a")), "ok embed A");
    host.wait(100);
    const auto contexts = [&] {
        const std::string stats = host.stats("A");
        return stats.substr(stats.find(" contexts "),
                            stats.find(" flushes ") - stats.find(" contexts "));
    };
    EXPECT_EQ(contexts(), " contexts 1");
    EXPECT_EQ(host.run("view A 30 40 1000 600", "ok view"), "ok view A");
    host.wait(100);
    EXPECT_EQ(contexts(), " contexts 1");
    EXPECT_EQ(host.log_lines_with("view container changed: "), 1u);
    EXPECT_EQ(host.run("view A 30 40 500 300", "ok view"), "ok view A");
    host.wait(100);
    EXPECT_EQ(contexts(), " contexts 2");
    EXPECT_EQ(host.log_lines_with("view container changed: width: 500, height: 300, x: 30, y: 40"),
              1u);
    EXPECT_EQ(differing_pixels(host.snapshot("A"), expected_picture(host.scratch(), 640, 480, 3,
                                                                    "62.5", 50, 0, 500, 300)),
              "0");
}

TEST(PepperCanvasHost, ASwitchOfPixelOrderKeepsTheColoursAndAWideStrideKeepsTheRows) {
    Writer writer;
    // 90 pixels a row: 360 bytes, which the host's images pad to 384.
    ASSERT_TRUE(writer.blocks(90, 60, 0, false, 4));
    Host host;
    ASSERT_EQ(host.embed("A", 180, 120, reader_attributes(host, writer.info, "a")), "ok embed A");
    const std::string expected = expected_picture(host.scratch(), 90, 60, 4, "200", 0, 0, 180, 120);
    host.wait(100);
    EXPECT_EQ(differing_pixels(host.snapshot("A"), expected), "0");
    ASSERT_TRUE(writer.blocks(90, 60, 0, true, 4));
    host.wait(100);
    EXPECT_EQ(differing_pixels(host.snapshot("A"), expected), "0") << "RGBA after BGRA";
    ASSERT_TRUE(writer.blocks(90, 60, 0, false, 4));
    host.wait(100);
    EXPECT_EQ(differing_pixels(host.snapshot("A"), expected), "0") << "BGRA after RGBA";
}

TEST(PepperCanvasHost, ASlotDescriptionFarBeyondItsSlotShowsTheBackgroundThenAGoodFrameShows) {
    Writer writer;
    ASSERT_TRUE(writer.blocks(640, 480, 0, false, 5));
    Host host;
    ASSERT_EQ(host.embed("A", 640, 480, reader_attributes(host, writer.info, "a")), "ok embed A");
    host.wait(100);
    EXPECT_EQ(differing_pixels(host.snapshot("A"), expected_picture(host.scratch(), 640, 480, 5,
                                                                    "100", 0, 0, 640, 480)),
              "0");
    // Every slot of the writer's frame segment claims 60000 x 60000 pixels.
    describe_every_slot(writer, 60000, 60000, 4);
    host.wait(150);
    EXPECT_EQ(differing_pixels(host.snapshot("A"),
                               expected_picture(host.scratch(), 0, 0, 0, "0", 0, 0, 640, 480)),
              "0");
    ASSERT_TRUE(writer.blocks(640, 480, 0, false, 6));
    host.wait(150);
    EXPECT_EQ(differing_pixels(host.snapshot("A"), expected_picture(host.scratch(), 640, 480, 6,
                                                                    "100", 0, 0, 640, 480)),
              "0");
}

TEST(PepperCanvasHost, AFailedEmbedLeavesTheChannelToTheNextAndEachDestroyPosts2903) {
    Writer writer;
    ASSERT_TRUE(writer.blocks(640, 480, 0, false, 7));
    Host host;
    ASSERT_EQ(
        host.embed("A", 640, 480, "reader_info= pepper_arg=" + host.arg() + " micro_sec=10000"),
        "ok embed A");
    host.wait(100);
    ASSERT_EQ(host.embed("B", 640, 480, reader_attributes(host, writer.info, "b")), "ok embed B");
    host.wait(150);
    const std::string seven = expected_picture(host.scratch(), 640, 480, 7, "100", 0, 0, 640, 480);
    EXPECT_EQ(differing_pixels(host.snapshot("A"), seven), "0");
    EXPECT_EQ(differing_pixels(host.snapshot("B"), seven), "0");
    EXPECT_EQ(host.run("destroy A", "ok destroy"), "ok destroy A");
    EXPECT_EQ(host.notices("A").back(), 2903);
    ASSERT_TRUE(writer.blocks(640, 480, 0, false, 8));
    host.wait(150);
    EXPECT_EQ(differing_pixels(host.snapshot("B"), expected_picture(host.scratch(), 640, 480, 8,
                                                                    "100", 0, 0, 640, 480)),
              "0");
    host.child().write_line("destroy B");
    EXPECT_EQ(exit_status(host.child()), 0);
    EXPECT_EQ(host.notices("B").back(), 2903);
}
