// The plug-in's C entries called from a process of their own (the probe), as the render
// instances call them, against a frame store process; and the library's exported symbols.

#include <chrono>
#include <sstream>
#include <thread>

#include "pepper_test_support.hpp"

using namespace pepper_test;

namespace {

// The probe registered on the writer's channel, with its logs in `dir`.
struct Probe {
    ChildProcess child;
    std::string registered;

    Probe(const std::string& info, const std::string& dir)
        : child({PEPPER_ENTRY_PROBE, PEPPER_PLUGIN, info, pepper_arg(dir)}) {
        registered = child.read_line_starting("register ").value_or("");
    }
    std::string reads(int answer, int count) {
        child.write_line("read " + std::to_string(answer) + " " + std::to_string(count));
        return child.read_line_starting("reads").value_or("");
    }
};

std::size_t lines_with(const std::string& dir, const std::string& text) {
    std::size_t count = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path());
        for (std::string line; std::getline(in, line);)
            if (line.find(text) != std::string::npos) ++count;
    }
    return count;
}

// Waits (with a deadline) until the throttled printer's task has written `text`.
std::size_t wait_for_lines(const std::string& dir, const std::string& text) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (lines_with(dir, text) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    return lines_with(dir, text);
}

// A writer that published one 64 x 48 frame, and a probe registered on its channel.
struct WrittenChannel {
    Writer writer;
    test_support::ScratchDirectory dir;
    Probe probe{written(writer), dir.path()};

    static std::string written(Writer& writer) {
        EXPECT_TRUE(writer.blocks(64, 48, 0, false, 1));
        return writer.info;
    }
};

std::string repeated(const std::string& word, int count) {
    std::string text;
    for (int n = 0; n < count; ++n) text += " " + word;
    return text;
}

}  // namespace

TEST(PepperCanvasEntries, ACopyRoutineAnsweringSevenFailsAndItsMarkIsReleased) {
    WrittenChannel channel;
    Probe& probe = channel.probe;
    ASSERT_EQ(probe.registered, "register 0");
    EXPECT_EQ(probe.reads(0, 1), "reads 0 copied 1");
    EXPECT_EQ(probe.reads(7, 3), "reads -1 -1 -1 copied 3");
    EXPECT_EQ(wait_for_lines(channel.dir.path(), "read error: 7"), 1u);
    // Every slot of the frame segment holds no mark.
    const std::string script =
        "import os,struct,sys\n"
        "p='%04X-'%int(sys.argv[1])\n"
        "n=max((x for x in os.listdir('/dev/shm') if x.startswith(p)),"
        "key=lambda x:os.stat('/dev/shm/'+x).st_size)\n"
        "d=open('/dev/shm/'+n,'rb').read(592)\n"
        "print('marks', sum(struct.unpack_from('<64B',d,528)))\n";
    ChildProcess python(
        {"/usr/bin/python3", "-c", script, std::to_string(channel.writer.child.pid())});
    EXPECT_EQ(python.read_line(), std::optional<std::string>("marks 0"));
    EXPECT_EQ(probe.reads(0, 1), "reads 0 copied 1");
}

TEST(PepperCanvasEntries, SlotDescriptionsThatLieAreRefusedBeforeTheCopyRoutine) {
    // Bytes per pixel 0 makes the slot's frame empty, while width x height x 4 is 17 GB, or 2^64
    // (0 when it wraps): the routine, which reads width x height x 4 bytes, never sees them.
    struct Case {
        std::uint64_t width, height, pixel_u8_count;
    };
    for (const Case c : {Case{65535, 65535, 0}, Case{1ULL << 31, 1ULL << 31, 0},
                         Case{1ULL << 31, 1ULL << 31, 4}, Case{64, 48, 3}}) {
        const std::string what = std::to_string(c.width) + " x " + std::to_string(c.height) +
                                 " x " + std::to_string(c.pixel_u8_count);
        WrittenChannel channel;
        Probe& probe = channel.probe;
        ASSERT_EQ(probe.registered, "register 0");
        EXPECT_EQ(probe.reads(0, 1), "reads 0 copied 1");
        describe_every_slot(channel.writer, c.width, c.height, c.pixel_u8_count);
        EXPECT_EQ(probe.reads(0, 3), "reads -1 -1 -1 copied 0") << what;
        if (c.pixel_u8_count != 4) {
            EXPECT_EQ(wait_for_lines(channel.dir.path(), "pixel size error: " + what), 1u) << what;
        }
        // The next frame the writer publishes is copied again.
        ASSERT_TRUE(channel.writer.blocks(64, 48, 0, false, 2));
        EXPECT_EQ(probe.reads(0, 1), "reads 0 copied 1") << what;
    }
}

TEST(PepperCanvasEntries, ANeverWrittenChannelIsOneThrottledRecord) {
    Writer writer;
    test_support::ScratchDirectory dir;
    Probe probe(writer.info, dir.path());
    ASSERT_EQ(probe.registered, "register 0");
    EXPECT_EQ(probe.reads(0, 40), "reads" + repeated("-1", 40) + " copied 0");
    EXPECT_EQ(wait_for_lines(dir.path(), "write data not init: "), 1u);
    EXPECT_EQ(probe.reads(0, 40), "reads" + repeated("-1", 40) + " copied 0");
    EXPECT_EQ(lines_with(dir.path(), "write data not init: "), 1u);
}

TEST(PepperCanvasEntries, ReadsBeforeAnyRegistrationFindNoReader) {
    test_support::ScratchDirectory dir;
    // A reader information that names no channel: the registration fails, reads find no reader.
    Probe probe("", dir.path());
    EXPECT_EQ(probe.registered, "register -1");
    EXPECT_EQ(probe.reads(0, 5), "reads" + repeated("-1", 5) + " copied 0");
}

TEST(PepperCanvasEntries, TheLibraryExportsItsPepperAndCEntriesOnly) {
    std::istringstream lines(
        test_support::run_command(std::string("nm -D --defined-only ") + PEPPER_PLUGIN));
    std::set<std::string> names;
    for (std::string line; std::getline(lines, line);)
        if (const auto space = line.rfind(' '); space != std::string::npos)
            names.insert(line.substr(space + 1));
    EXPECT_EQ(names, (std::set<std::string>{
                         "PPP_GetInterface", "PPP_InitializeModule", "PPP_ShutdownModule",
                         "plugin_g_pepper_canvas_10_0_register_web_socket_logic",
                         "plugin_g_pepper_canvas_20_0_memory_channel_reader_read_data",
                         "plugin_g_pepper_canvas_29_0_print_log_with_level_integer",
                         "plugin_g_pepper_canvas_31_0_print_log_limited_with_closure"}));
}
