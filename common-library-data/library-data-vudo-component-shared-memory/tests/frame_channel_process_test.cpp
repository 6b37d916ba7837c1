// A writer process and reader processes on one channel: every frame a reader sees is whole,
// also with one slot and slow readers; and a killed writer's segment goes with the next writer,
// but not one whose creator still holds it.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "child_process.hpp"
#include "shm_test_support.hpp"
#include "vizuzaror_base/texts/url_safe_hex.hpp"
#include "vudo_shared_memory/shared_memory_layout.hpp"

using namespace vudo_shared_memory;
using shm_test::ChildProcess;

namespace {

constexpr const char* kFrames = "20000";

// The link name of the description a writer printed.
std::string link_name_of(const std::string& hex) {
    auto bytes = vizuzaror_base::StringByteShip::from_string_url_safe_to_byte(hex);
    EXPECT_TRUE(bytes);
    auto info = from_record_bytes<VideoMemoryNecessaryInfo>(*bytes);
    EXPECT_TRUE(info);
    return shm_test::link_name_text(info->m_shared_memory_info);
}

// A sized segment of this system's name form whose process no `kill` here can find, as a writer
// of another process-identifier namespace leaves it, or of a live process that did not make it,
// as an ended writer whose identifier was given again leaves it; held, it keeps the lock such a
// writer holds.
class OutOfSightSegment {
  public:
    OutOfSightSegment(int counter, bool held, unsigned process = 0x7FFFFFF) {
        // The name's whole length as the system makes it, the tail from this test's own process.
        char prefix[16];
        std::snprintf(prefix, sizeof prefix, "/%04X-%02X-", process, counter);
        char tail[9];
        std::snprintf(tail, sizeof tail, "%08X", static_cast<unsigned>(getpid()));
        const std::size_t rest = 16 - std::strlen(prefix);
        name_ = std::string(prefix) + std::string(tail).substr(8 - rest);
        descriptor_ = shm_open(name_.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
        EXPECT_GE(descriptor_, 0) << name_;
        EXPECT_EQ(ftruncate(descriptor_, 4096), 0);
        if (held) {
            EXPECT_EQ(flock(descriptor_, LOCK_SH), 0);
        }
    }
    ~OutOfSightSegment() {
        close(descriptor_);
        shm_unlink(name_.c_str());
    }
    OutOfSightSegment(const OutOfSightSegment&) = delete;
    OutOfSightSegment& operator=(const OutOfSightSegment&) = delete;
    const std::string& name() const { return name_; }

  private:
    std::string name_;
    int descriptor_ = -1;
};

std::string start_writer(ChildProcess& writer) {
    const auto line = writer.read_line_starting("info ");
    EXPECT_TRUE(line && line->rfind("info ", 0) == 0) << line.value_or("(nothing)");
    return line ? line->substr(5) : "";
}

}  // namespace

// The writer's slot count and the readers' modes.
struct ChannelCase {
    const char* slots;
    std::vector<std::string> modes;
};

void PrintTo(const ChannelCase& c, std::ostream* out) {
    *out << c.slots << " slots:";
    for (const auto& mode : c.modes) *out << " " << mode;
}

class ReadersNeverSeeATornFrame : public testing::TestWithParam<ChannelCase> {};

TEST_P(ReadersNeverSeeATornFrame, WithEveryReadMode) {
    const ChannelCase& c = GetParam();
    ChildProcess writer({FRAME_WRITER, "32", "24", c.slots, kFrames});
    const std::string hex = start_writer(writer);
    ASSERT_FALSE(hex.empty());
    std::vector<std::unique_ptr<ChildProcess>> readers;
    for (const auto& mode : c.modes) {
        readers.push_back(std::make_unique<ChildProcess>(
            std::vector<std::string>{FRAME_READER, hex, mode, kFrames}));
        EXPECT_EQ(readers.back()->read_line_starting("ready"), "ready") << mode;
    }
    writer.write_line("go");
    const auto written = writer.read_line_starting("written ", std::chrono::seconds(90));
    ASSERT_TRUE(written);
    EXPECT_EQ(written->rfind(std::string("written ") + kFrames, 0), 0u) << *written;
    for (std::size_t r = 0; r < readers.size(); ++r) {
        const auto summary = readers[r]->read_line_starting("reads ", std::chrono::seconds(90));
        ASSERT_TRUE(summary) << c.modes[r];
        EXPECT_TRUE(shm_test::contains(*summary, " bad 0 last 19999"))
            << c.modes[r] << ": " << *summary;
        EXPECT_EQ(readers[r]->wait(), 0) << c.modes[r];
    }
    writer.close_input();
    EXPECT_EQ(writer.wait(), 0);
    EXPECT_FALSE(shm_test::segment_exists(link_name_of(hex)));
}

INSTANTIATE_TEST_SUITE_P(FrameChannelProcesses, ReadersNeverSeeATornFrame,
                         testing::Values(ChannelCase{"4", {"copy", "reuse", "slow"}},
                                         ChannelCase{"1", {"copy", "slow", "slow"}}),
                         [](const testing::TestParamInfo<ChannelCase>& info) {
                             return std::string("slots_") + info.param.slots;
                         });

TEST(FrameChannelProcesses, AKilledWritersSegmentGoesWithTheNextWriter) {
    ChildProcess killed({FRAME_WRITER, "8", "8", "4", "1"});
    const std::string left = link_name_of(start_writer(killed));
    killed.kill_now();
    EXPECT_TRUE(shm_test::segment_exists(left));

    ChildProcess next({FRAME_WRITER, "8", "8", "4", "1"});
    const std::string own = link_name_of(start_writer(next));
    EXPECT_FALSE(shm_test::segment_exists(left));
    EXPECT_TRUE(shm_test::segment_exists(own));
    next.close_input();
    EXPECT_EQ(next.wait(), 0);
    EXPECT_FALSE(shm_test::segment_exists(own));
}

TEST(FrameChannelProcesses, OnlyItsCreatorsLockKeepsASegmentWhateverItsProcessIdentifierShows) {
    const OutOfSightSegment held(1, true);
    const OutOfSightSegment left(2, false);
    // This test's parent lives, but holds no lock on a segment named after it.
    const OutOfSightSegment reused(3, false, static_cast<unsigned>(getppid()));
    ChildProcess next({FRAME_WRITER, "8", "8", "4", "1"});
    start_writer(next);
    EXPECT_TRUE(shm_test::segment_exists(held.name()));
    EXPECT_FALSE(shm_test::segment_exists(left.name()));
    EXPECT_FALSE(shm_test::segment_exists(reused.name()));
    next.close_input();
    EXPECT_EQ(next.wait(), 0);
}
